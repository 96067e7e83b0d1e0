#pragma once
// What the single-scene flow plays in its play panel: the first question of the current level,
// in the stored language, with its two answers. The right answer wins the level; the wrong one
// shows a hint for a moment and then restarts the level. It reloads each time the panel shows.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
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
  engine::ObjectRef hint;   // shown after a wrong answer
  float hintSeconds = 1.5f;
  int right = 0;            // the right answer button of the question shown, 1 or 2 (0: none)

  // Bound to the answer buttons with their number.
  void OnAnswer(int n);
  void LoadQuestion();
  void Retry();

  void Enabled() override;

 private:
  void setButtons(bool on);
  bool answered_ = false;
};

}  // namespace game
