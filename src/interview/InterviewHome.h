#pragma once
// The interview scene's home view and the hand-over to play: the camera's move in, the views
// swapped, and the interviewer greeting the candidate for a few seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Refs.h"

namespace game {

class HomeManager : public engine::Component {
 public:
  // Fields, in declaration order (the scene sets them).
  engine::ObjectRef cam;         // its Animator runs the move into play
  engine::ObjectRef HomeUI;      // the home view
  engine::ObjectRef GameUI;      // the game view
  engine::ObjectRef Interviwer;  // the character animated when play starts
  engine::ControllerRef TalkAnim;
  engine::ControllerRef SittingIdle;

  // Bound to the home view's play button.
  void OnGameplay();
  // Delayed steps, called by name.
  void QWait();
  void QTalkingStop();

  void Created() override;
  void FirstFrame() override;

 private:
  void setCameraMoving(bool on);
};

}  // namespace game
