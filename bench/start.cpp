// Start-up in process, headless, composed as the binary composes itself: from making the app to
// the first frame of the first level scene, beside the same to the first frame of an empty
// scene (a build of one empty scene in a copy of the data folder). Each start is a first run
// (no store file yet). The phases are counters, in milliseconds: make (registry, services),
// init (store file, build list), first scene (boot), frames (boot's frames up to the one that
// opens Level1, then Level1's first frame), end (teardown). A start that does not reach its
// scene's first frame stops with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/GameAppHooks.h"
#include "support/BenchRun.h"
#include "support/HeadlessGame.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point& t) {
  const auto now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}

// A data folder with builds/empty.json = {"scenes": ["Empty"]} and an empty scene; everything
// else links to the game's data. Made next to the store files, removed with them.
std::string emptyDataDir(const bench::RunFiles& files) {
  const fs::path root = fs::path(files.dir()) / "data";
  fs::create_directories(root / "builds");
  fs::create_directories(root / "scenes");
  // Also on a folder left by an earlier run: the game's data may have gained a folder since.
  for (const auto& e : fs::directory_iterator(SIR_DEFAULT_DATA_DIR)) {
    const auto name = e.path().filename();
    if (name != "builds" && name != "scenes" && !fs::exists(root / name)) fs::create_directory_symlink(e.path(), root / name);
  }
  if (fs::exists(root / "builds" / "empty.json")) return root.string();
  std::ofstream(root / "builds" / "empty.json") << R"({"scenes": ["Empty"]})";
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": []})";
  return root.string();
}

struct Phases {
  double make = 0, init = 0, firstScene = 0, frames = 0, end = 0;
};

// Frames at most before the first scene of the goal must have opened: ten seconds of game time.
constexpr int kStartFrames = 600;

// One start to the first frame of `goal`: the frame after the one at whose end it opened.
// "" when it got there, else why not.
std::string startOnce(const bench::RunFiles& files, const app::AppOptions& o, const std::string& goal, Phases& sum) {
  files.removeStore();
  auto t = Clock::now();
  auto a = std::make_unique<app::App>(o);
  game::installServices(*a);  // as app::runMain, headless
  sum.make += msSince(t);
  std::string error;
  if (!a->init(error)) return error;
  sum.init += msSince(t);
  if (!a->start(error)) return error;
  sum.firstScene += msSince(t);
  engine::World& w = a->world();
  int n = 0;
  while (w.sceneName() != goal && n++ < kStartFrames) w.frame();
  if (w.sceneName() != goal)
    return goal + " did not open within " + std::to_string(kStartFrames) + " frames (the scene is " + w.sceneName() + ")";
  w.frame();
  if (w.sceneName() != goal) return goal + " was left in its first frame (for " + w.sceneName() + ")";
  sum.frames += msSince(t);
  a.reset();
  sum.end += msSince(t);
  return "";
}

void report(benchmark::State& state, const Phases& p) {
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["make_ms"] = p.make / n;
  state.counters["init_ms"] = p.init / n;
  state.counters["scene_ms"] = p.firstScene / n;
  state.counters["frames_ms"] = p.frames / n;
  state.counters["end_ms"] = p.end / n;
  state.SetLabel(std::string("store on ") + bench::storeName(static_cast<int>(state.range(0))));
}

void startLoop(benchmark::State& state, const bench::RunFiles& files, const app::AppOptions& o, const std::string& goal) {
  Phases p;
  for (auto _ : state) {
    const std::string why = startOnce(files, o, goal, p);
    if (!why.empty()) return state.SkipWithError(why.c_str());
  }
  report(state, p);
}

// Boot runs its frames and opens Level1 at the end of one; the next is Level1's first frame.
void StartToFirstLevelFrame(benchmark::State& state) {
  const bench::RunFiles files(static_cast<int>(state.range(0)));
  startLoop(state, files, bench::headlessOptions(files, ""), "Level1");
}
BENCHMARK(StartToFirstLevelFrame)->ArgName("tmpfs")->Arg(bench::kDisk)->Arg(bench::kTmpfs)->UseRealTime()->Unit(benchmark::kMillisecond);

void StartToEmptySceneFrame(benchmark::State& state) {
  const bench::RunFiles files(static_cast<int>(state.range(0)));
  app::AppOptions o = bench::headlessOptions(files, "");
  o.dataDir = emptyDataDir(files);
  o.build = "empty";
  startLoop(state, files, o, "Empty");
}
BENCHMARK(StartToEmptySceneFrame)->ArgName("tmpfs")->Arg(bench::kDisk)->Arg(bench::kTmpfs)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
