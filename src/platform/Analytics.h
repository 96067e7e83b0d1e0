#pragma once
// Starts the social and app-events SDK when it is created and reports every activation of the
// app to it: the first start, once initialisation has succeeded, and each return from the
// background after that. On iOS it also asks for 60 frames a second. It sits in the boot scene on
// an object kept across loads, so resumes are reported for the whole run.
#include "engine/core/Component.h"

namespace game {

class Analytics : public engine::Component {
 public:
  void Created() override;
  void Destroyed() override;
  // paused: true when the app goes to the background, false when it comes back.
  void OnApplicationPause(bool paused);

 private:
  int pauseListener_ = 0;
};

}  // namespace game
