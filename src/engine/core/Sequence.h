#pragma once
// Timed sequences as C++20 coroutines. A component starts one with startSequence(Fn()); inside,
//   co_await wait(1.5);        resumes in the first frame whose game time is at or past now + 1.5
//   co_await nextFrame();      resumes in the next frame
//   co_await until([&]{...});  resumes in the first later frame in which the condition holds
// The world resumes sequences in its sequence phase, after delayed calls.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct SequenceWait {
  enum class Kind { None, Seconds, Frame, Until };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait;
    std::exception_ptr error;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  bool done() const { return !h_ || h_.done(); }
  // Runs until the next wait; rethrows what the body threw.
  void resume() {
    if (done()) return;
    h_.promise().wait = {};
    h_.resume();
    if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, {}));
  }
  const SequenceWait& wait() const { return h_.promise().wait; }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct WaitAwaiter {
  SequenceWait w;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(w); }
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) {
  return {{SequenceWait::Kind::Seconds, seconds, {}}};
}
inline WaitAwaiter nextFrame() { return {{SequenceWait::Kind::Frame, 0, {}}}; }
inline WaitAwaiter until(std::function<bool()> condition) {
  return {{SequenceWait::Kind::Until, 0, std::move(condition)}};
}

}  // namespace engine
