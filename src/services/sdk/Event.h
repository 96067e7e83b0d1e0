#pragma once
// A typed multicast: handlers run in subscription order. There is no unsubscribe because nothing
// that subscribes through the wrapper ever leaves; subscribers outlive the events they hear.
#include <cstddef>

#include "engine/core/Signal.h"

namespace game::mediation {

template <typename... Args>
class Event {
 public:
  using Handler = typename engine::Signal<Args...>::Listener;

  void subscribe(Handler handler) { handlers_.connect(std::move(handler)); }

  // A handler that subscribes during a raise is heard from the next raise on.
  void raise(const Args&... args) const { handlers_.emit(args...); }

  std::size_t subscriberCount() const { return handlers_.size(); }

 private:
  engine::Signal<Args...> handlers_;
};

}  // namespace game::mediation
