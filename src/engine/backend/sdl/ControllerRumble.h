#pragma once
// Haptic pulses as game-controller rumble: every attached controller that can rumble gives a
// short buzz whose strength and length follow the pulse kind. Feed it the window's controller
// events; attach() makes it the Haptics' rumble.
#include <SDL2/SDL.h>

#include <vector>

#include "engine/device/Haptics.h"

namespace engine::backend {

class ControllerRumble {
 public:
  ControllerRumble();  // opens the controllers already attached
  ~ControllerRumble();
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  // SDL_CONTROLLERDEVICEADDED / REMOVED; other events are ignored.
  void handle(const SDL_Event& e);
  void rumble(HapticKind kind);
  void attach(Haptics& h);
  void detach(Haptics& h);
  int attached() const { return static_cast<int>(pads_.size()); }

 private:
  void open(int deviceIndex);
  std::vector<SDL_GameController*> pads_;
};

}  // namespace engine::backend
