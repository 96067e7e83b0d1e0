#pragma once
// The application going to the background (true) and coming back (false). GameApplication keeps
// one for the run; the desktop window and the driver's `app pause|resume` reach it through
// GameApplication::OnApplicationPause. Components that care subscribe, and unsubscribe when they go.
#include "engine/core/Signal.h"

namespace game {

class AppLifecycle {
 public:
  using Listener = engine::Signal<bool>::Listener;
  int subscribe(Listener l) { return paused_.connect(std::move(l)); }
  void unsubscribe(int id) { paused_.disconnect(id); }
  void notify(bool paused) { paused_.emit(paused); }

 private:
  engine::Signal<bool> paused_;
};

}  // namespace game
