// Level rounds played on the real level scenes.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/data/Assets.h"
#include "engine/ui/Image.h"
#include "game/Keys.h"
#include "level/LevelController.h"
#include "level/LevelTable.h"

using gametest::GameFixture;

namespace {

// Drives whole rounds through the scene's own buttons. The usual order is startLevel, play, then
// answer, with waitForAnswers before each further answer, because a tap made while an answer is
// still being handled does not count.
class LevelTest : public GameFixture {
 protected:
  game::LevelController* controller() { return w().findObjectOfType<game::LevelController>(); }
  void startLevel(int n) {
    start("Level" + std::to_string(n), n);
    frames(2);
  }
  void play() {
    tapNow("Canvas/HomeUI/Play");
    waitForAnswers();
  }
  bool answersOpen() {
    auto* c = controller();
    return !c->AnsOnce && c->b1 && c->b1->live() && c->b2 && c->b2->live();
  }
  // Runs at most 900 frames, 15 seconds at 60 a second, so a level that never opens its answers
  // fails the assertion instead of hanging the test.
  void waitForAnswers() {
    for (int i = 0; i < 60 * 15 && !answersOpen(); ++i) w().frame();
    ASSERT_TRUE(answersOpen());
  }
  // The stored question number of the current level is the index into AnsAt, which holds the
  // button, 1 or 2, that is right for that question. at() throws if the number is past the end.
  int rightButton() {
    auto* c = controller();
    return c->AnsAt.at(static_cast<std::size_t>(store.getInt(game::keys::QuestionsLevel(c->N))));
  }
  void answer(bool right) {
    // The buttons are 1 and 2, so 3 minus the right one is the wrong one: 3 - 1 = 2 and 3 - 2 = 1.
    const int b = right ? rightButton() : 3 - rightButton();
    EXPECT_EQ(tapNow("Canvas/GameUIC/" + std::to_string(b)), engine::TapResult::Done);
  }
  float fill(int n) { return store.getFloat(game::keys::LevelFill(n)); }
};

TEST_F(LevelTest, Level8RightRightRightWrongWinsAtSixty) {
  startLevel(8);
  EXPECT_EQ(controller()->N, 8);
  EXPECT_EQ(find("Canvas/HomeUI/Title/HomeRound")->get<engine::Text>()->text, "8");
  play();
  for (bool right : {true, true, true}) {
    answer(right);
    waitForAnswers();
  }
  // No waitForAnswers follows this answer: it ends the round, so no new pair of answers would
  // open.
  answer(false);
  EXPECT_FLOAT_EQ(fill(8), 60.0f);
  EXPECT_EQ(store.getInt(game::keys::LevelComplete), 1);
  seconds(4.6);
  EXPECT_TRUE(find("Canvas/Confetti")->activeInTree());
  EXPECT_FALSE(find("Canvas/GameUIC")->activeSelf());
}

// A level plays in its row's place, and the couple wear the row's outfit in every frame their
// animations show.
TEST_F(LevelTest, EachLevelIsDressedFromItsRow) {
  struct Case {
    int level;
    const char *background, *manIdle, *manHappy, *girlTalk;
  };
  const Case cases[] = {
      {4, "bg_park", "man_idle", "man_happy", "girl_talk"},
      {31, "bg_winter", "man_idle_winter", "man_happy_winter", "girl_talk_winter"},
      {39, "bg_wedding", "man_idle_wedding", "man_happy_wedding", "girl_talk_wedding"},
  };
  auto sprite = [&](const char* path) {
    const engine::Sprite* s = find(path)->get<engine::Image>()->sprite.get();
    // A name can match even when the sprite is flagged as missing, so the flag is checked
    // separately.
    EXPECT_FALSE(s->missing) << s->name;
    return s->name;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    rt.resetWorld();
    startLevel(c.level);
    EXPECT_EQ(sprite("Camera/Background"), c.background);
    EXPECT_EQ(sprite("Camera/Man"), c.manIdle);
    find("Camera/Man")->get<engine::Animator>()->SetTrigger("Happy");
    find("Camera/Girl")->get<engine::Animator>()->SetTrigger("Talking");
    frames(1);
    EXPECT_EQ(sprite("Camera/Man"), c.manHappy);
    EXPECT_EQ(sprite("Camera/Girl"), c.girlTalk);
    // The look the level gives him after a right answer keeps his clothes.
    find("Camera/Man")->get<engine::Animator>()->setController(controller()->ManRight.get());
    // The same sprite is expected after Idle as after Happy above, because under ManRight the idle
    // look is itself the happy one.
    find("Camera/Man")->get<engine::Animator>()->SetTrigger("Idle");
    frames(1);
    EXPECT_EQ(sprite("Camera/Man"), c.manHappy);
  }
}

// A wrong first answer empties the meter exactly and loses, in every level.
TEST_F(LevelTest, WrongFirstAnswerLosesWithFillZeroInEveryLevel) {
  for (int n = 1; n <= game::kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    rt.resetWorld();
    startLevel(n);
    play();
    answer(false);
    // Compared exactly, not with a float tolerance, so even a tiny remainder in the meter fails.
    EXPECT_EQ(fill(n), 0.0f);
    EXPECT_EQ(store.getInt(game::keys::LevelFailed), 1);
  }
}

TEST_F(LevelTest, SecondTapWhileAnsweringOnlyPulses) {
  startLevel(8);
  play();
  answer(true);
  const float after = fill(8);
  // Calls the handler directly while the first answer is still being handled. Both buttons are
  // tried, so one call carries the right answer and one the wrong one, and neither may move the
  // meter or add a second dot.
  controller()->QuestionsAnswer(1);
  controller()->QuestionsAnswer(2);
  EXPECT_EQ(fill(8), after);
  EXPECT_EQ(store.getInt(game::keys::LevelDots(8)), 1);
}

}  // namespace
