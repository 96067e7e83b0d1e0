// The headless driver on the DriverTest scene: a script of 60 s of game time (taps, waits,
// queries, expectations) at 60 fps, output to /dev/null. "x_real_time" is game seconds per
// wall-clock second. Also the script reader alone, in lines per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverScript.h"

namespace {

std::string sixtySeconds() {
  std::string s = "expect scene DriverTest\n";
  for (int i = 0; i < 60; ++i) {
    s += "tap Canvas/Play\n"
         "frames 1\n"
         "expect state Canvas/Girl Blink\n"
         "waitfor 1 state Canvas/Girl Idle\n"
         "text Canvas/Title\n"
         "fill Canvas/Meter\n"
         "press Animator.SetTrigger \"Wave\"\n"
         "wait 0.4833\n"
         "expect seen \"trigger Canvas/Girl Blink set\"\n";
  }
  return s + "waitfor 1 time 60\n";  // the last frame at 60.000 s
}

void DriverSixtySecondsOfGameTime(benchmark::State& state) {
  const std::string script = sixtySeconds();
  const std::string prefs = "/tmp/sayitright-bench-driver.db";
  std::ofstream sink("/dev/null");
  double gameSeconds = 0;
  for (auto _ : state) {
    std::remove(prefs.c_str());
    app::AppOptions o;
    o.headless = true;
    o.dataDir = SIR_DEFAULT_DATA_DIR;
    o.build = "DriverTest";
    o.prefs = prefs;
    app::App a(o);
    app::Driver d(a, sink, sink, {});
    std::string error;
    if (!a.init(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::istringstream in(script);
    if (d.run(in) != 0) {
      state.SkipWithError("the script failed");
      break;
    }
    gameSeconds += d.lastFrameTime();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DriverSixtySecondsOfGameTime)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ScriptReaderLines(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 10'000; ++i)
    text += "expect text Canvas/\"Settings Panel\"/Title \"Hello, \\\"you\\\"\"\nset Level8.List [1, \"a b\", 2]\n# note\n";
  std::int64_t lines = 0;
  for (auto _ : state) {
    std::istringstream in(text);
    app::ScriptReader r(in);
    while (auto l = r.next()) benchmark::DoNotOptimize(l->tokens.size());
    lines += r.lineNumber();
  }
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(ScriptReaderLines)->Unit(benchmark::kMillisecond);

}  // namespace
