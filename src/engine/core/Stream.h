#pragma once
// Lines describing what happened in a frame ("scene Level7", "sound tap", "haptic soft"), for the
// driver and for tests. Engine and game emit; listeners are borrowed and must unsubscribe.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Stream {
 public:
  using Listener = std::function<void(std::string_view)>;
  int subscribe(Listener l) {
    listeners_.push_back({++nextId_, std::move(l)});
    return nextId_;
  }
  void unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void emit(std::string_view line) {
    auto copy = listeners_;
    for (auto& e : copy) e.fn(line);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 0;
};

}  // namespace engine
