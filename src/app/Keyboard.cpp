#include "app/App.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/KeyBinding.h"

namespace app {

void installKeyboard(App& app) {
  app.events().onKey([&app](engine::World& w, const std::string& key) {
    if (key == "m") {
      const bool muted = app.toggleMute();
      if (auto* dev = w.service<engine::AudioDevice>()) dev->setMuted(muted);
      w.stream().emit(muted ? "app muted" : "app unmuted");
      return;
    }
    if (key == "f11") return;  // the window toggles full screen itself
    if (engine::pressKey(w, key)) return;
    if (key == "back") {
      app.requestQuit();
      w.stream().emit("app quit");
    }
  });
}

}  // namespace app
