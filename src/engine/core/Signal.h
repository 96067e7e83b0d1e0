#pragma once
// A list of listeners that hear the same call: the stream's lines, the app's pause and resume,
// the SDK's ad events, the services' configuration handlers, the world's frame hooks. connect
// gives an id for disconnect. emit runs the listeners in the order they connected, over a copy
// of the list: one connected during an emit is heard from the next emit on, one disconnected
// during it still hears this one.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  int connect(Listener fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void disconnect(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  template <class... A>
  void emit(A&&... args) const {
    if (listeners_.empty()) return;
    const auto copy = listeners_;
    for (const auto& e : copy) e.fn(args...);
  }
  bool empty() const { return listeners_.empty(); }
  std::size_t size() const { return listeners_.size(); }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
