// Questions, the typewriter and the characters' reactions on the real level scenes.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Utf16.h"
#include "game/Keys.h"
#include "level/LevelController.h"
#include "level/TypeWriterEffect.h"

using gametest::GameFixture;

namespace {

// The pairs sit on both sides of each step in the table: 30 units still pause 2 s and 31 already
// 3, 40 against 41 moves from 3 to 5, and 50 against 51 from 5 to 7. Anything longer stays at 7.
TEST(TypeWriterPause, FollowsTheLengthTable) {
  struct Case {
    int units;
    double pause;
  };
  for (Case c : {Case{1, 2}, {30, 2}, {31, 3}, {40, 3}, {41, 5}, {50, 5}, {51, 7}, {300, 7}})
    EXPECT_EQ(game::TypeWriterEffect::readingPause(c.units), c.pause) << c.units;
}

class ConversationTest : public GameFixture {
 protected:
  game::LevelController* controller() { return w().findObjectOfType<game::LevelController>(); }
  engine::Text* question() { return find("Canvas/GameUIC/QuestionBase/Qautiontxt")->get<engine::Text>(); }
  // Passes n twice, as the scene's name and as the place in the level sequence, so that both
  // agree. The two frames let the new scene settle before a test touches it.
  void startLevel(int n) {
    start("Level" + std::to_string(n), n);
    frames(2);
  }
  // Runs frames through the first frame whose game time is at or past t (time() is the time
  // of the frame about to run, so the last frame run is one step before it).
  void until(double t) {
    while (w().time() - w().step() < t - 1e-9) w().frame();
  }
};

// Follows one question along a timeline counted from the tap: blank bubble, one more UTF-16 unit
// each 0.01 s, a reading pause, the bubble hidden, then the answers.
TEST_F(ConversationTest, QuestionIsTypedThenHandsOverToTheAnswers) {
  startLevel(8);
  store.setInt(game::keys::CurrentLanguage, 1);
  // Read before tapNow, which itself runs a frame and moves the time on.
  const double tap = w().time();
  tapNow("Canvas/HomeUI/Play");                   // Level1Load at tap + 0.5
  const double shown = tap + 0.5;
  until(shown + 0.38);
  EXPECT_EQ(question()->text, "");                // blank for the first 0.4 s
  const std::string full = controller()->EnglishQ.at(1);
  until(shown + 0.4);
  EXPECT_EQ(question()->text, engine::utf16Prefix(full, 1));
  until(shown + 0.4 + 5 * 0.01);
  EXPECT_EQ(question()->text, engine::utf16Prefix(full, 6));
  EXPECT_EQ(question()->alignment, engine::TextAnchor::MiddleLeft);
  const int units = engine::utf16Length(full);
  // The first unit appears at 0.4 s, so the last comes units - 1 steps later. A question of 40
  // units would be complete at 0.4 + 0.39 = 0.79 s and, with its pause of 3 s, hand over at 3.79
  // s.
  const double typed = shown + 0.4 + (units - 1) * 0.01;
  const double handOver = typed + game::TypeWriterEffect::readingPause(units);
  // The margin of 0.02 s is slightly more than one frame at 60 a second, so the checks fall on
  // either side of the change whatever the rounding.
  until(handOver - 0.02);
  EXPECT_TRUE(find("Canvas/GameUIC/QuestionBase")->activeSelf());
  until(handOver + 0.02);
  EXPECT_FALSE(find("Canvas/GameUIC/QuestionBase")->activeSelf());  // QBase hid the bubble
  EXPECT_FALSE(find("Canvas/GameUIC/1")->activeSelf());
  until(handOver + 0.53);
  EXPECT_TRUE(find("Canvas/GameUIC/1")->activeSelf());   // answers 0.5 s after the hand-over
  EXPECT_EQ(find("Canvas/GameUIC/1/Label")->get<engine::Text>()->text, controller()->EnglishAnsTrue.at(1));
}

TEST_F(ConversationTest, LanguageChangeTakesEffectAtTheNextQuestion) {
  startLevel(8);
  tapNow("Canvas/HomeUI/Play");
  seconds(10);
  const std::string english = controller()->EnglishQ.at(1);
  EXPECT_EQ(controller()->Qautiontxt->text, english);
  // Changed while question 1 is already on screen, so only the next question can show the new
  // language.
  store.setInt(game::keys::CurrentLanguage, 3);    // Japanese
  const int right = controller()->AnsAt.at(1);
  tapNow("Canvas/GameUIC/" + std::to_string(right));
  seconds(4.6);                                     // DisableWait loads question 2
  seconds(1);
  // Checks that the text shown is a beginning of the Japanese question, because one second in, the
  // typing need not be finished.
  EXPECT_EQ(controller()->JapaniesQ.at(2).rfind(question()->text, 0), 0u) << question()->text;
}

TEST_F(ConversationTest, RightAnswerReactionTimesInLevel8) {
  startLevel(8);
  tapNow("Canvas/HomeUI/Play");
  seconds(12);
  auto* girl = find("Camera/Girl")->get<engine::Animator>();
  auto* man = find("Camera/Man")->get<engine::Animator>();
  // AnsAt tells which button, 1 or 2, holds the right answer to the question, and the button's
  // object carries that number as its name.
  const int right = controller()->AnsAt.at(1);
  const double t0 = w().time();  // the tap's frame
  w().queueInput([&] { engine::tap(*find("Canvas/GameUIC/" + std::to_string(right))); });
  w().frame();
  w().frame();
  EXPECT_EQ(man->state(), "Talking");
  EXPECT_TRUE(find("Camera/EmojiParent/Happy")->activeSelf());
  // Samples just before and just after 2 s, the moment when the man stops talking and the girl's
  // happy reaction takes over; by 3.52 s she is idle again.
  until(t0 + 1.99);
  EXPECT_EQ(man->state(), "Talking");
  until(t0 + 2.01);
  EXPECT_EQ(man->state(), "Idle");
  EXPECT_EQ(girl->state(), "Happy");
  until(t0 + 3.52);
  EXPECT_EQ(girl->state(), "Idle");
}

TEST_F(ConversationTest, WrongAnswerInLevel2ShowsHeartAndAngryMarks) {
  startLevel(2);
  tapNow("Canvas/HomeUI/Play");
  seconds(12);
  // The buttons are numbered 1 and 2, so subtracting the right one from 3 leaves the wrong one.
  const int wrong = 3 - controller()->AnsAt.at(1);
  const double t0 = w().time();  // the tap's frame
  w().queueInput([&] { engine::tap(*find("Canvas/GameUIC/" + std::to_string(wrong))); });
  w().frame();
  // The marks must still be hidden just before 1.5 s, be there at 1.5 s and be gone at 3.5 s.
  until(t0 + 1.48);
  EXPECT_FALSE(find("Camera/HartSad")->activeSelf());
  until(t0 + 1.5);
  EXPECT_TRUE(find("Camera/HartSad")->activeSelf());
  EXPECT_TRUE(find("Camera/AngeryOBJ1")->activeSelf());
  EXPECT_TRUE(find("Camera/AngeryOBJ2")->activeSelf());
  until(t0 + 3.5);
  EXPECT_FALSE(find("Camera/HartSad")->activeSelf());
  EXPECT_FALSE(find("Camera/AngeryOBJ1")->activeSelf());
}

TEST_F(ConversationTest, Level36AlternatesItsMarks) {
  startLevel(36);
  tapNow("Canvas/HomeUI/Play");
  seconds(14);
  const int wrong = 3 - controller()->AnsAt.at(1);
  const double t0 = w().time();  // the tap's frame
  w().queueInput([&] { engine::tap(*find("Canvas/GameUIC/" + std::to_string(wrong))); });
  w().frame();
  // The two samples are 0.4 s apart and must find the marks swapped, with exactly one of them
  // visible each time.
  until(t0 + 1.7);
  EXPECT_TRUE(find("Camera/Shoot1")->activeSelf());
  EXPECT_FALSE(find("Camera/Shoot2")->activeSelf());
  until(t0 + 2.1);
  EXPECT_FALSE(find("Camera/Shoot1")->activeSelf());
  EXPECT_TRUE(find("Camera/Shoot2")->activeSelf());
}

}  // namespace
