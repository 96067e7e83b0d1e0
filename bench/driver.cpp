// The headless driver on the DriverTest scene, composed as the headless binary composes it: a
// script of 60 s of game time (taps, waits, queries, expectations) at 60 fps, output to
// /dev/null. "x_real_time" is game seconds per wall-clock second. Beside it, the plain
// equivalent: the same app and scene run for the same frames with the same taps straight
// through the engine, no script. Also the script reader alone, in lines per second, beside
// reading the same text line by line and splitting it at blanks.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverScript.h"
#include "app/GameAppHooks.h"
#include "engine/ui/Button.h"
#include "support/BenchRun.h"
#include "support/HeadlessGame.h"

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

// `sayitright --headless --build DriverTest` on a fresh store.
app::AppOptions driverTestOptions(const bench::RunFiles& files) {
  files.removeStore();
  app::AppOptions o = bench::headlessOptions(files, "");
  o.build = "DriverTest";
  return o;
}

void DriverSixtySecondsOfGameTime(benchmark::State& state) {
  const std::string script = sixtySeconds();
  const bench::RunFiles files(bench::kDisk);
  std::ofstream sink("/dev/null");
  double gameSeconds = 0;
  for (auto _ : state) {
    app::App a(driverTestOptions(files));
    game::installServices(a);  // as app::runMain and app::runScript
    app::Driver d(a, sink, sink, {});
    game::addDriverCommands(d);
    std::string error;
    if (!a.init(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::istringstream in(script);
    if (d.run(in) != 0 || d.lastFrameTime() < 60 - 1e-6) {
      state.SkipWithError("the script failed or ended before 60 s of game time");
      break;
    }
    gameSeconds += d.lastFrameTime();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DriverSixtySecondsOfGameTime)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2.0));

// The script's frames and taps without the driver: Play tapped at the start of each second.
void PlainSixtySecondsOfGameTime(benchmark::State& state) {
  const bench::RunFiles files(bench::kDisk);
  double gameSeconds = 0;
  for (auto _ : state) {
    app::App a(driverTestOptions(files));
    game::installServices(a);
    std::string error;
    if (!a.init(error) || !a.start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    engine::World& w = a.world();
    engine::Object* play = w.find("Canvas/Play");
    if (!play) {
      state.SkipWithError("DriverTest has no Canvas/Play");
      break;
    }
    while (w.time() < 60 - 1e-9) {
      if (w.frameIndex() % 60 == 0) w.queueInput([play] { engine::tap(*play); });
      w.frame();
    }
    gameSeconds += w.time();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(PlainSixtySecondsOfGameTime)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2.0));

// 30,000 lines of quoted addresses, escapes, a list value and comments.
std::string scriptText() {
  std::string text;
  for (int i = 0; i < 10'000; ++i)
    text += "expect text Canvas/\"Settings Panel\"/Title \"Hello, \\\"you\\\"\"\nset Level8.List [1, \"a b\", 2]\n# note\n";
  return text;
}

void ScriptReaderLines(benchmark::State& state) {
  const std::string text = scriptText();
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

void PlainLineSplit(benchmark::State& state) {
  const std::string text = scriptText();
  std::int64_t lines = 0;
  for (auto _ : state) {
    std::istringstream in(text);
    std::string line, word;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::size_t n = 0;
      while (words >> word) ++n;
      benchmark::DoNotOptimize(n);
      ++lines;
    }
  }
  state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(PlainLineSplit)->Unit(benchmark::kMillisecond);

}  // namespace
