// The small effects: the coin's speed by screen width and its label step, the camera shake,
// the random emoji, the falling confetti, the pop-in, the rate-limited coin clink.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "effects/ConfettiFall.h"
#include "effects/Emoji.h"
#include "effects/MoneyMover.h"
#include "effects/PopIn.h"
#include "effects/camShake.h"
#include "engine/Runtime.h"
#include "engine/data/Assets.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "flow/register_game_types.h"
#include "home/SoundManager.h"

namespace {

using engine::Object;

// Gives each test a fresh runtime with the engine and game types registered and a preference store
// in memory. No scene is loaded: the tests create the objects they need and run frames by hand.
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
    // The store and the ring are declared after rt, so they are destroyed before it. Resetting the
    // world here ends its objects while both still exist, and the sink is taken out of the log
    // before the ring goes.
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
  // A width of exactly 2000 is a case of its own with speed 70. The neighbours 1999 and 2001 pin
  // both edges: below it the speed is 120, above it 300 with the double burst.
  for (const Case& c : {Case{1080, 120, 1}, Case{2400, 300, 2}, Case{2000, 70, 1}, Case{1999, 120, 1}, Case{2001, 300, 2}}) {
    SCOPED_TRACE(c.width);
    // Set before the coin is created, so the width is in place when the coin's first frame runs.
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
  // Eight frames are about 0.13 s, so the coin is still inside its burst here and the movement
  // seen is not yet the flight to the target.
  frames(8);  // the burst lasts at least 0.2 s
  EXPECT_NE(coinObj->rect.offset, start) << "the burst moves the coin";
  int n = 0;
  // The coin is looked up by name each time because it destroys itself on arrival, after which
  // coinObj and coin must not be used. The limit of 200 ends the loop if it never arrives.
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
  // The label goes up by one coin but never past the balance: 50 + 10 shows 60, while 145 + 10
  // would be 155 and shows 150. Text that is not a number, such as "lots", gives the balance
  // itself. In the last case the sum would not fit in an int, and the result must still be the
  // balance.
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
      // Starts a second shake while the camera is jolted off its place. If that shake took the
      // jolted position as home, the camera would not end at {3, 4}.
      shake->startSequence(shake->Shake(0.05f, 0.02f));
    }
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
      // Switches the camera off in the middle of the shake, so the sequence cannot run to its own
      // end; the camera must be back in place all the same.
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
    // The list and the image are set before the first frame, which is when the emoji makes its
    // choice.
    emoji->emojiImg = {engine::SpriteRef{happy}};
    emoji->Img = engine::Ref<engine::Image>(img);
    frames(1);
    EXPECT_EQ(img->sprite.get(), happy);
  }
  // With several, each is drawn from the whole list.
  const engine::Sprite* sad = assets.sprite("emoji_sad");
  std::set<const engine::Sprite*> seen;
  // With an even draw from two sprites, forty emojis would all show the same one with a chance of
  // only 2 in 2^40, so both are expected to turn up.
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

TEST_F(EffectsTest, ConfettiFallsOverFramesAndEachShowingStartsAgainAtTheTop) {
  auto& assets = *w().service<engine::AssetStore>();
  Object* o = w().createObject("Confetti");
  o->rect.anchorMin = {0, 0};
  o->rect.anchorMax = {1, 1};
  o->rect.size = {0, 0};
  o->setActive(false);  // as in a scene: its fields are set before it is first shown
  auto* fall = o->add<game::ConfettiFall>();
  fall->pieces = {engine::SpriteRef{assets.sprite("confetti_piece_a")}, engine::SpriteRef{assets.sprite("confetti_piece_b")}};
  fall->count = 20;
  o->setActive(true);
  // Draws from a temporary made from the world's generator, which leaves the generator itself
  // where it was. The same look at the end gives the same number only if nothing has drawn from it
  // in between.
  const std::uint64_t before = engine::Random(w().random()).next();
  frames(1);
  ASSERT_EQ(o->childCount(), 20u);
  // Reads the heights in child order, so the same index in two readings is the same piece. The y
  // offset grows downwards: a negative value is above the screen.
  auto ys = [&] {
    std::vector<float> v;
    for (std::size_t i = 0; i < o->childCount(); ++i) v.push_back(o->child(i)->rect.offset.y);
    return v;
  };
  const std::vector<float> start = ys();
  for (float y : start) EXPECT_LT(y, 0) << "every piece starts above the screen";
  frames(60);  // a second: the pieces are well down, none has moved up
  const std::vector<float> later = ys();
  int down = 0;
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_GE(later[i], start[i]);
    if (later[i] > 100) ++down;
  }
  EXPECT_GT(down, 15) << "the shower moves from frame to frame";
  o->setActive(false);
  // Hidden and shown again with no frame between, which must still count as a new showing.
  o->setActive(true);
  frames(1);
  EXPECT_EQ(o->childCount(), 20u) << "shown again, it reuses its pieces";
  for (float y : ys()) EXPECT_LT(y, 0) << "shown again, the shower starts at the top";
  EXPECT_EQ(engine::Random(w().random()).next(), before) << "the confetti draws none of the game's random numbers";
}

TEST_F(EffectsTest, PopInGrowsPastFullSizeSettlesAndNeverStaysSmall) {
  Object* o = w().createObject("Card");
  o->rect.scale = {2, 2};
  auto* pop = o->add<game::PopIn>();
  frames(1);
  EXPECT_FLOAT_EQ(pop->factorAt(0), pop->from);
  float peak = 0;
  // The curve is sampled every 0.01 s, so the highest sample can fall slightly short of the true
  // peak; the tolerance below allows for that.
  for (float t = 0; t < pop->seconds; t += 0.01f) peak = std::max(peak, pop->factorAt(t));
  EXPECT_NEAR(peak, pop->overshoot, 0.01f);
  EXPECT_FLOAT_EQ(pop->factorAt(pop->seconds), 1);
  frames(60);
  // The pop multiplies the scale the object had, so a card made at 2 comes to rest at 2 and not at
  // 1.
  EXPECT_FLOAT_EQ(o->rect.scale.x, 2) << "it settles at the object's own scale";
  // Hidden half-way through a pop and shown again: it pops from its own size once more.
  o->setActive(false);
  o->setActive(true);
  frames(2);
  EXPECT_LT(o->rect.scale.x, 2);
  // Hiding has to restore the full scale. Otherwise the next showing would start from the shrunken
  // one, and the card would get smaller each time it was cut short.
  o->setActive(false);
  EXPECT_FLOAT_EQ(o->rect.scale.x, 2) << "hidden mid-pop, it is left at full size";
}

TEST_F(EffectsTest, WithReducedMotionPanelsShowAtOnceAndConfettiLiesStill) {
  // Stored before the card and the confetti exist, so both find the choice already made when they
  // first show.
  store.setInt("A11yReducedMotion", 1);
  Object* card = w().createObject("Card");
  card->add<game::PopIn>();
  frames(1);
  EXPECT_FLOAT_EQ(card->rect.scale.x, 1);
  Object* o = w().createObject("Confetti");
  o->setActive(false);
  auto* fall = o->add<game::ConfettiFall>();
  fall->pieces = {engine::SpriteRef{w().service<engine::AssetStore>()->sprite("confetti_piece_a")}};
  fall->count = 10;
  o->setActive(true);
  frames(1);
  ASSERT_EQ(o->childCount(), 10u);
  const engine::Vec2 at = o->child(3)->rect.offset;
  EXPECT_GE(at.y, 0) << "scattered on the screen, not waiting above it";
  frames(60);
  EXPECT_EQ(o->child(3)->rect.offset, at);
}

TEST_F(EffectsTest, CoinClinksAreSpacedSoTenCoinsAreNotOneCrash) {
  std::vector<std::string> lines;
  const int sub = rt.stream.subscribe([&](std::string_view l) { lines.emplace_back(l); });
  store.setInt("Sound", 1);
  auto* sound = w().createObject("Managers")->add<game::SoundManager>();
  sound->CoinClip = engine::ClipRef{w().service<engine::AssetStore>()->clip("coin")};
  frames(1);
  auto clinks = [&] { return std::count(lines.begin(), lines.end(), "sound coin"); };
  sound->onCoin();
  sound->onCoin();  // the same frame
  EXPECT_EQ(clinks(), 1);
  frames(2);        // 1/30 s later: still too soon
  sound->onCoin();
  EXPECT_EQ(clinks(), 1);
  // Five frames, about 0.083 s, have now passed since the first clink, and the next one may sound.
  // After two frames, about 0.033 s, it was still held back.
  frames(3);
  sound->onCoin();
  EXPECT_EQ(clinks(), 2);
  store.setInt("Sound", 0);
  // Ten frames are well past the spacing, so the silence that follows comes from the setting and
  // not from the rate limit.
  frames(10);
  sound->onCoin();
  EXPECT_EQ(clinks(), 2) << "silent with the sound off";
  // The subscriber writes to the local vector lines, so it has to be removed before the test body
  // ends.
  rt.stream.unsubscribe(sub);
}

}  // namespace
