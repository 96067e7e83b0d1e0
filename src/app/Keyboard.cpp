#include "app/App.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/KeyBinding.h"

namespace app {

namespace {
// Tab and the arrows move the ring; Enter and Space tap what it holds, or else the button bound
// to the key, as before anyone used the ring.
bool useFocus(App& app, engine::World& w, const std::string& key) {
  engine::FocusRing& ring = app.focus();
  const engine::Canvas& canvas = app.runtime().canvas;
  engine::FocusRing::Move how;
  if (engine::FocusRing::moveForKey(key, how)) {
    engine::Object* o = ring.move(w, canvas, how);
    w.stream().emit(o ? "focus " + o->path() : std::string("focus none"));
    return true;
  }
  if (key != "enter" && key != "space") return false;
  engine::Object* o = ring.current(w, canvas);
  return o && engine::tap(*o) == engine::TapResult::Done;
}
}  // namespace

void installKeyboard(App& app) {
  app.events().onKey([&app](engine::World& w, const std::string& key) {
    if (key == "m") {
      const bool muted = app.toggleMute();
      if (auto* dev = w.service<engine::AudioDevice>()) dev->setMuted(muted);
      w.stream().emit(muted ? "app muted" : "app unmuted");
      return;
    }
    if (key == "f11") return;  // the window toggles full screen itself
    if (useFocus(app, w, key)) return;
    if (engine::pressKey(w, key)) return;
    if (key == "back") {
      app.requestQuit();
      w.stream().emit("app quit");
    }
  });
}

}  // namespace app
