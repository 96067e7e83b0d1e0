#pragma once
// A world with the publisher services and the real data, the way the app makes one: services
// settings, the kept services object, and the bridge objects registered as the boot does. Stream
// lines are collected for the checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "flow/register_game_types.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"
#include "platform/PlatformSdks.h"
#include "platform/sim/SimulatedMediation.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game::testing {

class BridgeWiring : public ::testing::Test {
 protected:
  engine::Runtime rt{SIR_DATA_DIR_FOR_TESTS};
  engine::PreferenceStore store{rt.log};
  engine::RingLogSink ring{4096};
  ServicesSettings services;
  LevelTable levels;
  std::vector<std::string> lines;
  int sub_ = 0;

  void SetUp() override {
    engine::register_engine_types(rt.registry);
    register_game_types(rt.registry);
    store.openInMemory();
    rt.log.addSink(&ring);
    std::string error;
    ASSERT_TRUE(rt.scenes.loadBuild("main", error)) << error;
    ASSERT_TRUE(LevelTable::load(rt.assets, levels, error)) << error;
    // The classic pacing (an interstitial after every level): these tests are about the wiring.
    services.settings = {{"loaded", "now"},
                         {"config", {{"interstitialFreeLevels", 0}, {"interstitialEveryLevels", 1}, {"interstitialMinSeconds", 0}}}};
    sub_ = rt.stream.subscribe([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    rt.world.reset();
    rt.stream.unsubscribe(sub_);
    rt.log.removeSink(&ring);
  }

  engine::World& w() { return *rt.world; }
  // The services as the app makes them before the first scene.
  void makeServices() {
    w().setService<engine::PreferenceStore>(&store);
    w().setService<ServicesSettings>(&services);
    w().setService<LevelTable>(&levels);
    ensureServices(w());
  }
  // ... and the bridge objects as the boot registers them.
  void start() {
    makeServices();
    registerBridgeObjects(w());
  }
  GameApplication& app() { return *SingletonPersistent<GameApplication>::Instance(w()); }
  sim::SimulatedMediation& mediation() { return PlatformSdks::Instance(w()).mediation(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }
  int count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
  // The lines that start with one of the prefixes, in order.
  std::vector<std::string> only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      for (const char* p : prefixes)
        if (l.rfind(p, 0) == 0) {
          out.push_back(l);
          break;
        }
    return out;
  }
};

}  // namespace game::testing
