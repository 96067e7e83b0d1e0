#pragma once
// The application going to the background (true) and coming back (false). GameApplication keeps
// one for the run; the desktop window and the driver's `app pause|resume` reach it through
// GameApplication::OnApplicationPause. Components that care subscribe, and unsubscribe when they go.
#include <functional>
#include <vector>

namespace game {

class AppLifecycle {
 public:
  using Listener = std::function<void(bool paused)>;
  int subscribe(Listener l) {
    listeners_.push_back({++nextId_, std::move(l)});
    return nextId_;
  }
  void unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void notify(bool paused) {
    auto copy = listeners_;  // a listener may unsubscribe
    for (auto& e : copy) e.fn(paused);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace game
