// The game at full speed, in process, composed as the headless binary composes it: one level
// played to its win and all 39 in sequence, by a player that presses the right answer, claims
// the coins and goes on. "x_real_time" is game seconds per wall-clock second on one core.
// Beside them, plain equivalents: the level's own store writes as raw SQLite upserts, and a
// level frame against a plain tree of the same objects and components. Also counts heap
// allocations per frame in a level's steady states (global operator new is replaced in this
// binary only), and which font files the text module opens for a level's labels per language.
// Each benchmark checks that it got where it says (the next level, the end scene, the phase);
// when it does not, it stops with the reason.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Text.h"
#include "support/BenchRun.h"
#include "support/HeadlessGame.h"
#include "support/LevelPhase.h"
#include "support/PlainTree.h"

// --- allocation counter ------------------------------------------------------------------

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
// The pair above takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using bench::HeadlessGame;
using bench::kFrameLimit;
using bench::RunFiles;

std::string levelScene(int n) { return "Level" + std::to_string(n); }

// Counts the commits made on the store's connection while it lives: each is one transaction of
// the store, one game event's writes (synced or not: docs/store.md).
class StoreWatch {
 public:
  StoreWatch(sqlite3* db, long& commits) : db_(db) {
    if (db_) sqlite3_commit_hook(db_, [](void* n) { return ++*static_cast<long*>(n), 0; }, &commits);
  }
  ~StoreWatch() {
    if (db_) sqlite3_commit_hook(db_, nullptr, nullptr);
  }
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;

 private:
  sqlite3* db_;
};

// Plays level N from its scene opening to the opening of level N + 1; "" when it got there,
// else why not. Counts the store's commits on the way.
std::string playLevel(HeadlessGame& g, int level, long& commits) {
  if (!g.start()) return g.error();
  StoreWatch watch(g.app().store().database(), commits);
  const bool left = g.playOut(levelScene(level), kFrameLimit);
  if (!left) return levelScene(level) + " did not end within an hour of game time";
  if (g.w().sceneName() != levelScene(level + 1))
    return levelScene(level) + " was left for " + g.w().sceneName() + ", not won on to " + levelScene(level + 1);
  return "";
}

// One level from its scene opening to the opening of the next level, won. Args: the level
// number, where the store lives.
void OneLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const RunFiles files(static_cast<int>(state.range(1)));
  double gameSeconds = 0;
  long commits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    files.removeStore();
    HeadlessGame g(files, levelScene(level), level);
    state.ResumeTiming();
    const std::string why = playLevel(g, level, commits);
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    gameSeconds += g.time();
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["game_s"] = gameSeconds / n;
  state.counters["store_commits"] = static_cast<double>(commits) / n;
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(OneLevel)
    ->ArgNames({"level", "tmpfs"})
    ->ArgsProduct({{1, 8, 20}, {bench::kDisk, bench::kTmpfs}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain program beside OneLevel: as many raw SQLite upserts as that level commits, each its
// own transaction in the store's mode (WAL, synchronous=FULL), into a fresh file on the same
// disk. What the level costs beyond it is the game's own work.
void PlainLevelWrites(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const RunFiles files(static_cast<int>(state.range(1)));
  long commits = 0;
  {
    HeadlessGame g(files, levelScene(level), level);
    const std::string why = playLevel(g, level, commits);
    if (!why.empty()) return state.SkipWithError(why.c_str());
  }
  const std::string file = files.dir() + "/plain.db";
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());
    state.ResumeTiming();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue, svalue TEXT) WITHOUT ROWID;";
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_exec(db, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, ivalue) VALUES(?1, 1, ?2) ON CONFLICT(key) DO UPDATE SET ivalue = excluded.ivalue",
                           -1, &upsert, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_close(db);
      break;
    }
    for (long i = 0; i < commits; ++i) {
      const std::string key = "Key" + std::to_string(i % 12);
      sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(upsert, 2, i);
      if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }
  state.counters["store_commits"] = static_cast<double>(commits);
}
BENCHMARK(PlainLevelWrites)
    ->ArgNames({"level", "tmpfs"})
    ->ArgsProduct({{1, 8, 20}, {bench::kDisk, bench::kTmpfs}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Boot, then every level won in order, to the end scene; start-up and the store included.
void AllLevels(benchmark::State& state) {
  const RunFiles files(static_cast<int>(state.range(0)));
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    files.removeStore();
    state.ResumeTiming();
    HeadlessGame g(files);
    if (!g.start()) {
      state.SkipWithError(g.error().c_str());
      break;
    }
    std::set<std::string> levels;
    int n = 0;
    while (g.w().sceneName() != "EndGame" && ++n < kFrameLimit * 10) {
      g.step();
      if (g.inLevel()) levels.insert(g.w().sceneName());
    }
    if (g.w().sceneName() != "EndGame" || levels.size() != 39) {
      const std::string why = "the run ended in " + g.w().sceneName() + " after " + std::to_string(levels.size()) +
                              " level scenes, not in EndGame after 39";
      state.SkipWithError(why.c_str());
      break;
    }
    gameSeconds += g.time();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(AllLevels)
    ->ArgName("tmpfs")
    ->Arg(bench::kDisk)
    ->Arg(bench::kTmpfs)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::minTime(2.0));

// A level scene loaded again and again in one run (data files already parsed): the share of
// a level that is not frames.
void LevelSceneLoad(benchmark::State& state) {
  const RunFiles files(bench::kTmpfs);
  HeadlessGame g(files, "Level8", 8);
  if (!g.start()) return state.SkipWithError(g.error().c_str());
  for (auto _ : state) {
    if (!g.w().loadSceneNow("Level8") || g.w().sceneName() != "Level8" || !g.w().find("Canvas/HomeUI/Play")) {
      state.SkipWithError("Level8 did not load with its home view");
      break;
    }
  }
}
BENCHMARK(LevelSceneLoad)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- a level frame against a plain tree ------------------------------------------------------

// Level8 in a steady state: 0 the home view, 1 a question being typed.
bool levelInPhase(HeadlessGame& g, int playing, benchmark::State& state) {
  std::string why;
  if (!g.start() || !bench::reach(g, playing ? bench::Phase::Typing : bench::Phase::Home, why)) {
    state.SkipWithError((g.ok() ? why : g.error()).c_str());
    return false;
  }
  return true;
}

// One frame of a level's home view and of a question on screen: the other share.
void LevelFrame(benchmark::State& state) {
  const RunFiles files(bench::kTmpfs);
  HeadlessGame g(files, "Level8", 8);
  if (!levelInPhase(g, static_cast<int>(state.range(0)), state)) return;
  for (auto _ : state) g.w().frame();
  if (g.w().sceneName() != "Level8") state.SkipWithError("the frames left Level8");
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) * g.w().step(), benchmark::Counter::kIsRate);
}
BENCHMARK(LevelFrame)->ArgName("playing")->Arg(0)->Arg(1)->UseRealTime();

// The live part of an object's tree as a plain tree: inactive objects are left out, as the
// frame skips them.
void plainCopy(const engine::Object& o, bench::PlainNode& into, long& components) {
  if (!o.activeInTree()) return;
  const auto live = std::count_if(o.components().begin(), o.components().end(), [](const auto& c) { return c->live(); });
  bench::PlainNode& node = into.addChild(static_cast<int>(live));
  components += live;
  for (std::size_t i = 0; i < o.childCount(); ++i) plainCopy(*o.child(i), node, components);
}

// The plain program beside LevelFrame: one virtual Update for every live component of the same
// scene in the same state, in a plain tree of its objects.
void PlainTreeOfTheLevel(benchmark::State& state) {
  const RunFiles files(bench::kTmpfs);
  HeadlessGame g(files, "Level8", 8);
  if (!levelInPhase(g, static_cast<int>(state.range(0)), state)) return;
  bench::PlainNode root;
  long components = 0;
  for (engine::Object* o : g.w().roots()) plainCopy(*o, root, components);
  for (auto _ : state) root.update();
  state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(PlainTreeOfTheLevel)->ArgName("playing")->Arg(0)->Arg(1)->UseRealTime();

// --- text of a level in each language ----------------------------------------------------

// Headless, nothing draws, so no label is ever laid out. This plays level 1 in one language and
// lays out every live label ten times a second, as a window would draw them, to see which font
// files the text module opens and what they cost. Meaningful alone in its process (RSS):
// tools/measure.sh languages runs each language so.
void TextOfALevel(benchmark::State& state) {
  const int language = static_cast<int>(state.range(0));
  if (SDL_Init(0) != 0) return state.SkipWithError("SDL_Init failed");
  const RunFiles files(bench::kTmpfs);
  for (auto _ : state) {
    files.removeStore();
    HeadlessGame g(files, "Level1", 1);
    g.setLanguage(language);
    if (!g.start()) {
      state.SkipWithError(g.error().c_str());
      break;
    }
    const double before = bench::rssMiB();
    engine::text::TextEngine text(g.w().log());
    const engine::TypeInfo* label = g.w().registry().find("Text");
    std::set<std::string> seen;
    for (int n = 0; g.w().sceneName() == "Level1" && n < kFrameLimit; ++n) {
      g.step();
      if (n % 6 != 0) continue;
      for (engine::Component* c : g.w().components(*label, true)) {
        auto* t = static_cast<engine::Text*>(c);
        if (t->text.empty()) continue;
        engine::text::TextStyle style;
        style.size = t->fontSize;
        style.language = t->language.empty() ? g.uiLanguage() : t->language;
        benchmark::DoNotOptimize(text.layout(t->text, style, 900, 300));
        seen.insert(t->text);
      }
    }
    if (g.w().sceneName() != "Level2") {
      state.SkipWithError(("Level1 was not won on to Level2: the scene is " + g.w().sceneName()).c_str());
      break;
    }
    const auto opened = text.fonts().openedFiles();
    state.counters["labels"] = static_cast<double>(seen.size());
    state.counters["font_files"] = static_cast<double>(opened.size());
    state.counters["cjk_open"] = std::any_of(opened.begin(), opened.end(), [](const std::string& f) { return f.find("CJK") != std::string::npos; });
    state.counters["rss_mb"] = bench::rssMiB();
    state.counters["rss_growth_mb"] = bench::rssMiB() - before;
  }
}
BENCHMARK(TextOfALevel)->ArgName("language")->DenseRange(1, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- allocations per frame in a level's steady states -------------------------------------

// Allocations in `frames` frames of the phase (a typing phase counts the frames it types for).
void AllocationsPerFrame(benchmark::State& state, bench::Phase phase) {
  const RunFiles files(bench::kDisk);
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    files.removeStore();
    HeadlessGame g(files, "Level8", 8);
    std::string why;
    if (!g.start() || !bench::reach(g, phase, why)) {
      state.SkipWithError((g.ok() ? why : g.error()).c_str());
      break;
    }
    state.ResumeTiming();
    const int n = phase == bench::Phase::Typing ? 30 : 600;  // the typewriter types for about half a second
    const long before = gAllocations.load();
    for (int i = 0; i < n; ++i) g.w().frame();
    allocations += gAllocations.load() - before;
    frames += n;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK_CAPTURE(AllocationsPerFrame, home_view, bench::Phase::Home)->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, question_typed, bench::Phase::Typing)->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, answers_shown, bench::Phase::Answers)->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, failed_countdown, bench::Phase::FailedCountdown)->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, complete_panel, bench::Phase::CompletePanel)->Iterations(bench::iterations(3))->Unit(benchmark::kMillisecond);

}  // namespace
