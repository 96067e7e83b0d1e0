// Start-up in process, headless, as the binary does it: from making the app to the first frame
// of the first level scene, against the same to the first frame of an empty scene (a build of
// one empty scene in a copy of the data folder). The phases are counters, in milliseconds:
// make (registry, services), init (store file, build list), first scene (boot), frames (the
// boot frame that opens level 1, then level 1's first frame), end (teardown).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"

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
// else links to the game's data.
fs::path emptyDataDir() {
  const fs::path root = fs::temp_directory_path() / "sir-bench-start" / "data";
  fs::create_directories(root / "builds");
  fs::create_directories(root / "scenes");
  // Also on a folder left by an earlier run: the game's data may have gained a folder since.
  for (const auto& e : fs::directory_iterator(SIR_DEFAULT_DATA_DIR)) {
    const auto name = e.path().filename();
    if (name != "builds" && name != "scenes" && !fs::exists(root / name)) fs::create_directory_symlink(e.path(), root / name);
  }
  if (fs::exists(root / "builds" / "empty.json")) return root;
  std::ofstream(root / "builds" / "empty.json") << R"({"scenes": ["Empty"]})";
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": []})";
  return root;
}

struct Phases {
  double make = 0, init = 0, firstScene = 0, frames = 0, end = 0;
};

// One start: a fresh store file each time, as a first run of the game.
bool startOnce(const app::AppOptions& o, int frames, Phases& sum, std::string& error) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((o.prefs + suffix).c_str());
  auto t = Clock::now();
  auto a = std::make_unique<app::App>(o);
  sum.make += msSince(t);
  if (!a->init(error)) return false;
  sum.init += msSince(t);
  if (!a->start(error)) return false;
  sum.firstScene += msSince(t);
  for (int i = 0; i < frames; ++i) a->world().frame();
  sum.frames += msSince(t);
  a.reset();
  sum.end += msSince(t);
  return true;
}

void report(benchmark::State& state, const Phases& p) {
  const double n = static_cast<double>(state.iterations());
  state.counters["make_ms"] = p.make / n;
  state.counters["init_ms"] = p.init / n;
  state.counters["scene_ms"] = p.firstScene / n;
  state.counters["frames_ms"] = p.frames / n;
  state.counters["end_ms"] = p.end / n;
}

// The store file on tmpfs when there is one: a new store syncs its file and folder, and on a
// busy disk that wait would hide the work of the start-up in both runs alike.
app::AppOptions options(const std::string& tag) {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / "sir-bench-start";
  fs::create_directories(dir);
  const fs::path services = dir / "services.json";
  std::ofstream(services) << R"({"loaded": "now"})";
  app::AppOptions o;
  o.headless = true;
  o.dataDir = SIR_DEFAULT_DATA_DIR;
  o.prefs = (dir / (tag + ".db")).string();
  o.servicesFile = services.string();
  return o;
}

// Boot runs frame 0 and opens Level1 at its end; frame 1 is Level1's first frame.
void StartToFirstLevelFrame(benchmark::State& state) {
  const app::AppOptions o = options("level");
  Phases p;
  for (auto _ : state) {
    std::string error;
    if (!startOnce(o, 2, p, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  report(state, p);
}
BENCHMARK(StartToFirstLevelFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void StartToEmptySceneFrame(benchmark::State& state) {
  app::AppOptions o = options("empty");
  o.dataDir = emptyDataDir().string();
  o.build = "empty";
  Phases p;
  for (auto _ : state) {
    std::string error;
    if (!startOnce(o, 1, p, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  report(state, p);
}
BENCHMARK(StartToEmptySceneFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
