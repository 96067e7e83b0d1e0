/*
 * Runs the real scenes and level table without a display or saved preferences, so tests can tap
 * objects and step time by hand. SetUp registers the types and loads the data, but no scene: a
 * test calls start(), which hands the store, settings and levels to the world before the services
 * start and the scene loads. After that, time passes only through frames(), seconds() and the
 * taps, and log lines collect in the ring.
 */
#pragma once
// A world running the real game data with an in-memory store and services that load at once.
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "flow/register_game_types.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"
#include "services/GameApplication.h"

namespace gametest {

class GameFixture : public ::testing::Test {
 protected:
  engine::Runtime rt{SIR_DATA_DIR_FOR_TESTS};
  engine::PreferenceStore store{rt.log};
  engine::RingLogSink ring{4096};
  game::ServicesSettings services;
  game::LevelTable levels;

  void SetUp() override {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    store.openInMemory();
    rt.log.addSink(&ring);
    std::string error;
    ASSERT_TRUE(rt.scenes.loadBuild("main", error)) << error;
    ASSERT_TRUE(game::LevelTable::load(rt.assets, levels, error)) << error;
    services.settings = {{"loaded", "now"}, {"config", {{"interstitialFreeLevels", 0}, {"interstitialEveryLevels", 1}, {"interstitialMinSeconds", 0}}}};  // the classic pacing
  }
  void TearDown() override {
    // The world holds plain pointers to store, services and levels, so it must go while these
    // members still exist. The ring leaves the log last and still catches messages from the
    // teardown.
    rt.world.reset();
    rt.log.removeSink(&ring);
  }
  engine::World& w() { return *rt.world; }
  game::GameApplication* app() { return w().findObjectOfType<game::GameApplication>(); }
  void start(const std::string& scene, int levelIndex = 0) {
    w().setService<engine::PreferenceStore>(&store);
    w().setService<game::ServicesSettings>(&services);
    w().setService<game::LevelTable>(&levels);
    game::ensureServices(w());
    if (levelIndex > 0) app()->sequence().moveTo(levelIndex);
    ASSERT_TRUE(w().loadSceneNow(scene)) << (ring.lines().empty() ? "" : ring.lines().back().text);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }
  // Rounds to the nearest whole frame at 60 a second: 4.6 s gives 276 frames.
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  engine::Object* find(const std::string& path) {
    engine::Object* o = w().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Taps as the driver does: before the next frame's input step.
  engine::TapResult tapNow(const std::string& path) {
    engine::Object* o = find(path);
    engine::TapResult r = engine::TapResult::Inactive;
    // The lambda refers to the local r, which is sound because the frame below runs the queued
    // input before this method returns.
    w().queueInput([&r, o] { r = engine::tap(*o); });
    w().frame();
    return r;
  }
};

}  // namespace gametest
