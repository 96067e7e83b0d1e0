#pragma once
// Lines describing what happened in a frame ("scene Level7", "sound tap", "haptic soft"), for the
// driver and for tests. Engine and game emit; listeners are borrowed and must unsubscribe.
#include <string_view>

#include "engine/core/Signal.h"

namespace engine {

class Stream {
 public:
  using Listener = Signal<std::string_view>::Listener;
  int subscribe(Listener l) { return lines_.connect(std::move(l)); }
  void unsubscribe(int id) { lines_.disconnect(id); }
  void emit(std::string_view line) { lines_.emit(line); }

 private:
  Signal<std::string_view> lines_;
};

}  // namespace engine
