#pragma once
// A typed multicast: handlers run in subscription order. There is no unsubscribe because nothing
// that subscribes through the wrapper ever leaves; subscribers outlive the events they hear.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace game::mediation {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }

  // A handler that subscribes during a raise is heard from the next raise on: run a snapshot.
  void raise(const Args&... args) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& handler : snapshot) handler(args...);
  }

  std::size_t subscriberCount() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace game::mediation
