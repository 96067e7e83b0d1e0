#pragma once
// A list of listeners that hear the same call: the stream's lines, the app's pause and resume,
// the SDK's ad events, the services' configuration handlers, the world's frame hooks. connect
// gives an id for disconnect. emit runs the listeners in the order they connected, over the list
// as it was when the emit began: one connected during an emit is heard from the next emit on, one
// disconnected during it still hears this one. The list is shared and copied only when it
// changes, so an emit (every stream line, twice a frame for the hooks) allocates nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  int connect(Listener fn) {
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    next->push_back({++nextId_, std::move(fn)});
    listeners_ = std::move(next);
    return nextId_;
  }
  void disconnect(int id) {
    const auto heard = [id](const Entry& e) { return e.id == id; };
    if (!listeners_ || std::none_of(listeners_->begin(), listeners_->end(), heard)) return;
    auto next = std::make_shared<List>(*listeners_);
    std::erase_if(*next, heard);
    listeners_ = next->empty() ? nullptr : std::move(next);
  }
  template <class... A>
  void emit(A&&... args) const {
    if (!listeners_) return;
    // Held for the emit: a change made by a listener replaces listeners_, never this list.
    const std::shared_ptr<const List> now = listeners_;
    for (const auto& e : *now) e.fn(args...);
  }
  bool empty() const { return !listeners_; }
  std::size_t size() const { return listeners_ ? listeners_->size() : 0; }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  using List = std::vector<Entry>;
  std::shared_ptr<const List> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
