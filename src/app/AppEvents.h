#pragma once
// Key presses and the application going to the background or coming back, as the game hears
// them. The desktop loop raises them from SDL events; the driver's `key NAME` and
// `app pause|resume` queue them for the next frame's input step. Game code listens with
// onKey/onPause (the listener gets the world the event happens in). Each event is also a stream
// line, "key NAME" or "app pause" / "app resume", when it is delivered.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace app {

class AppEvents {
 public:
  // The key names a script may use: back (Esc / the Android back button), enter, space, 1, 2,
  // m, f11; for the focus ring tab, backtab (Shift+Tab), up, down, left, right; a (the
  // accessibility panel).
  static bool knownKey(std::string_view name);
  static const char* keyList() { return "back, enter, space, 1, 2, m, f11, tab, backtab, up, down, left, right, a"; }

  using KeyListener = std::function<void(engine::World&, const std::string& key)>;
  using PauseListener = std::function<void(engine::World&, bool paused)>;
  int onKey(KeyListener l);
  int onPause(PauseListener l);
  void remove(int id);

  // Delivered at once; callers queue them into the frame's input step.
  void key(engine::World& world, const std::string& name);
  void pause(engine::World& world, bool paused);
  bool paused() const { return paused_; }

 private:
  struct Entry {
    int id;
    KeyListener key;
    PauseListener pause;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
  bool paused_ = false;
};

}  // namespace app
