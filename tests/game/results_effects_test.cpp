// The small effects: the coin's speed by screen width and its label step, the camera shake,
// the random emoji.
#include <gtest/gtest.h>

#include <set>

#include "effects/Emoji.h"
#include "effects/MoneyMover.h"
#include "effects/camShake.h"
#include "engine/Runtime.h"
#include "engine/data/Assets.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "flow/register_game_types.h"

namespace {

using engine::Object;

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    store.openInMemory();
    rt.world->setService<engine::PreferenceStore>(&store);
    rt.log.addSink(&ring);
  }
  void TearDown() override {
    rt.world.reset();
    rt.log.removeSink(&ring);
  }
  engine::World& w() { return *rt.world; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }

  engine::Runtime rt{SIR_DEFAULT_DATA_DIR};
  engine::PreferenceStore store{rt.log};
  engine::RingLogSink ring;
};

TEST_F(EffectsTest, CoinSpeedAndBurstFollowTheScreenWidth) {
  struct Case {
    int width;
    float speed, force;
  };
  for (const Case& c : {Case{1080, 120, 1}, Case{2400, 300, 2}, Case{2000, 70, 1}, Case{1999, 120, 1}, Case{2001, 300, 2}}) {
    SCOPED_TRACE(c.width);
    rt.app.screenWidth = c.width;
    auto* coin = w().createObject("Coin")->add<game::MoneyMover>();
    frames(1);
    EXPECT_FLOAT_EQ(coin->speed, c.speed);
    EXPECT_FLOAT_EQ(coin->forceVal, c.force);
    coin->object().destroy();
    frames(1);
  }
}

TEST_F(EffectsTest, CoinBurstsThenFliesToItsTarget) {
  Object* target = w().createObject("Target");
  target->rect.offset = {300, -800};
  Object* coinObj = w().createObject("Coin");
  auto* coin = coinObj->add<game::MoneyMover>();
  coin->target = engine::ObjectRef(target);
  frames(1);
  const engine::Vec2 start = coinObj->rect.offset;
  frames(8);  // the burst lasts at least 0.2 s
  EXPECT_NE(coinObj->rect.offset, start) << "the burst moves the coin";
  int n = 0;
  while (w().find("Coin") && n < 200) {
    frames(1);
    ++n;
  }
  EXPECT_EQ(w().find("Coin"), nullptr) << "the coin removes itself on arrival";
  EXPECT_LT(n, 60);
}

TEST_F(EffectsTest, LandingStepStopsAtTheStoredBalance) {
  struct Case {
    const char* label;
    int value, balance, shown;
  };
  for (const Case& c : {Case{"50", 10, 150, 60}, Case{"145", 10, 150, 150}, Case{"200", 10, 150, 150},
                        Case{"", 30, 90, 90}, Case{"lots", 30, 90, 90}, Case{"2147483640", 30, 2147483647, 2147483647}}) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(game::MoneyMover::shownAfterLanding(c.label, c.value, c.balance), c.shown);
  }
}

TEST_F(EffectsTest, ShakeJoltsTheCameraAndPutsItBack) {
  struct Case {
    const char* name;
    bool overlap;
    bool deactivate;
  };
  for (const Case& c : {Case{"one shake", false, false}, Case{"two overlapping", true, false},
                        Case{"cut short", false, true}}) {
    SCOPED_TRACE(c.name);
    Object* cam = w().createObject("Camera");
    cam->rect.offset = {3, 4};
    auto* shake = cam->add<game::camShake>();
    shake->Shakeit();
    if (c.overlap) {
      frames(5);
      shake->startSequence(shake->Shake(0.05f, 0.02f));
    }
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
      if (c.deactivate && i == 6) cam->setActive(false);
      frames(1);
      moved = moved || !(cam->rect.offset == engine::Vec2{3, 4});
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(cam->rect.offset, (engine::Vec2{3, 4}));
    EXPECT_GT(shake->i, 4);
    cam->destroy();
    frames(1);
  }
}

TEST_F(EffectsTest, EmojiWithOneSpriteAlwaysShowsIt) {
  auto& assets = *w().service<engine::AssetStore>();
  const engine::Sprite* happy = assets.sprite("emoji_happy");
  for (int i = 0; i < 5; ++i) {
    Object* o = w().createObject("Emoji");
    auto* img = o->add<engine::Image>();
    auto* emoji = o->add<game::Emoji>();
    emoji->emojiImg = {engine::SpriteRef{happy}};
    emoji->Img = engine::Ref<engine::Image>(img);
    frames(1);
    EXPECT_EQ(img->sprite.get(), happy);
  }
  // With several, each is drawn from the whole list.
  const engine::Sprite* sad = assets.sprite("emoji_sad");
  std::set<const engine::Sprite*> seen;
  for (int i = 0; i < 40; ++i) {
    Object* o = w().createObject("Emoji");
    auto* img = o->add<engine::Image>();
    auto* emoji = o->add<game::Emoji>();
    emoji->emojiImg = {engine::SpriteRef{happy}, engine::SpriteRef{sad}};
    emoji->Img = engine::Ref<engine::Image>(img);
    frames(1);
    seen.insert(img->sprite.get());
  }
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
