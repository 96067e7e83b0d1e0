/*
 * Holds open handles to the connected game controllers and plays one fixed buzz per haptic kind on
 * all of them. Handles come from a scan at construction and from device events later, both through
 * open().
 */
#include "engine/backend/sdl/ControllerRumble.h"

#include <algorithm>

namespace engine::backend {

namespace {

// Strengths of the low and high frequency motors, from 0 to 0xFFFF, and the duration in
// milliseconds.
struct Buzz {
  Uint16 low, high;
  Uint32 ms;
};

// Light taps for selection, a firmer thud for success and failure.
Buzz buzzOf(HapticKind k) {
  switch (k) {
    case HapticKind::Selection: return {0x2000, 0x4000, 30};
    case HapticKind::Soft: return {0x4000, 0x3000, 50};
    case HapticKind::Success: return {0x6000, 0x8000, 120};
    case HapticKind::Failure: return {0xA000, 0x4000, 200};
  }
  return {0, 0, 0};
}

}  // namespace

ControllerRumble::ControllerRumble() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
}

ControllerRumble::~ControllerRumble() {
  for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

void ControllerRumble::open(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* p = SDL_GameControllerOpen(deviceIndex);
  if (!p) return;
  // SDL also announces controllers that the constructor has already opened, and opening one again
  // returns the same pointer.
  if (std::find(pads_.begin(), pads_.end(), p) == pads_.end()) pads_.push_back(p);
  else SDL_GameControllerClose(p);  // opened twice: SDL counts references
}

void ControllerRumble::handle(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    open(e.cdevice.which);
  } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    // A removal event carries an instance id, whereas an added event carries a device index.
    SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
    auto it = std::find(pads_.begin(), pads_.end(), gone);
    if (it != pads_.end()) {
      SDL_GameControllerClose(*it);
      pads_.erase(it);
    }
  }
}

void ControllerRumble::rumble(HapticKind kind) {
  const Buzz b = buzzOf(kind);
  for (SDL_GameController* p : pads_) SDL_GameControllerRumble(p, b.low, b.high, b.ms);
}

void ControllerRumble::attach(Haptics& h) {
  // The callback captures this object, so detach() must run before it is destroyed.
  h.rumble = [this](HapticKind k) { rumble(k); };
}

void ControllerRumble::detach(Haptics& h) { h.rumble = nullptr; }

}  // namespace engine::backend
