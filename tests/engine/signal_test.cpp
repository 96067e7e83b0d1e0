// The one listener list behind the stream, the app's pause, the ad events, the services'
// configuration handlers and the frame hooks: order, ids, and what a listener that connects or
// disconnects during an emit hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace {

TEST(Signal, ListenersHearInConnectOrderUntilDisconnected) {
  engine::Signal<int> s;
  std::vector<std::string> heard;
  const int a = s.connect([&](int v) { heard.push_back(std::string("a").append(std::to_string(v))); });
  const int b = s.connect([&](int v) { heard.push_back(std::string("b").append(std::to_string(v))); });
  EXPECT_NE(a, b);
  s.emit(1);
  s.disconnect(a);
  s.disconnect(12345);  // an id never given changes nothing
  s.emit(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
  s.disconnect(b);
  EXPECT_TRUE(s.empty());
}

TEST(Signal, ChangesDuringAnEmitCountFromTheNextOne) {
  engine::Signal<> s;
  std::vector<std::string> heard;
  int late = 0, second = 0;
  s.connect([&] {
    heard.push_back("first");
    if (!late) late = s.connect([&] { heard.push_back("late"); });
    s.disconnect(second);
  });
  second = s.connect([&] { heard.push_back("second"); });
  s.emit();  // "late" is connected and "second" disconnected during this emit
  s.emit();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first", "late"}));
}

// A listener that counts the copies made of it: an emit must not copy the list it runs (it ran
// twice a frame for the frame hooks and once per stream line, allocating each time).
struct CountedListener {
  int* copies;
  int* calls;
  CountedListener(int* copies, int* calls) : copies(copies), calls(calls) {}
  CountedListener(const CountedListener& o) : copies(o.copies), calls(o.calls) { ++*copies; }
  CountedListener& operator=(const CountedListener&) = delete;
  void operator()(int) const { ++*calls; }
};

TEST(Signal, AnEmitCopiesNoListener) {
  engine::Signal<int> s;
  int copies = 0, calls = 0;
  s.connect(CountedListener(&copies, &calls));
  s.connect([](int) {});
  const int before = copies;
  for (int i = 0; i < 3; ++i) s.emit(i);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(copies, before);
}

}  // namespace
