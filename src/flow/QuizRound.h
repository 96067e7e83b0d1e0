#pragma once
// What the single-scene flow plays in its play panel: the first question of the current level,
// in the stored language, with its two answers. The girl asks it aloud and the man answers. The
// right answer wins the level; the wrong one marks the tapped answer, the two look let down, and
// a Retry button shows: it restarts the level, as the round does by itself after a moment. It
// reloads each time the panel shows.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Refs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class QuizRound : public engine::Component {
 public:
  engine::Ref<engine::Text> question;
  engine::Ref<engine::Text> answer1;
  engine::Ref<engine::Text> answer2;
  engine::Ref<engine::Button> answer1Button;
  engine::Ref<engine::Button> answer2Button;
  engine::ObjectRef hint;   // the Retry button, shown after a wrong answer
  float hintSeconds = 3.0f;
  engine::SpriteRef wrongLook;          // on the answer tapped wrong
  engine::ObjectRef man, girl;          // their animators play the let-down looks after a wrong answer
  engine::ControllerRef manSad, girlSad;
  int right = 0;            // the right answer button of the question shown, 1 or 2 (0: none)

  // Bound to the answer buttons with their number.
  void OnAnswer(int n);
  void LoadQuestion();
  void Retry();
  void RetryNow();  // the Retry button

  void Enabled() override;

 private:
  void setButtons(bool on);
  void reactWrong(int n);
  void restoreLooks();
  bool answered_ = false;
  // What the round changed after a wrong answer, put back when the question loads again.
  engine::SpriteRef plainLook_;
  const engine::AnimatorController* manRest_ = nullptr;
  const engine::AnimatorController* girlRest_ = nullptr;
  bool looksChanged_ = false;
  double retryAt_ = 0;
};

}  // namespace game
