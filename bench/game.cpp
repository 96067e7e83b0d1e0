// The game at full speed, in process: one level played to its end and all 39 in sequence, won
// by a player that presses the right answer, claims the coins and goes on. "x_real_time" is
// game seconds per wall-clock second on one core. Also counts heap allocations per frame in a
// level's steady states (global operator new is replaced in this binary only), and which font
// files the text module opens for a level's labels in each language.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>

#include "app/App.h"
#include "engine/core/Registry.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Button.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "level/LevelController.h"
#include "services/GameApplication.h"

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

namespace fs = std::filesystem;

// --- a game run as the headless binary makes it ----------------------------------------

struct RunFiles {
  std::string prefs;
  std::string services;
};

// Where the store file lives. It syncs every set to the disk, so on a busy disk the wait for
// the syncs can outweigh the game's own work; on tmpfs a sync costs nothing.
enum StoreOn { kDisk = 0, kTmpfs = 1 };

// A fresh store file and a services file that makes the services load at once.
RunFiles runFiles(const std::string& tag, int on = kDisk) {
  const fs::path base = on == kTmpfs && fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / "sir-bench-game";
  fs::create_directories(dir);
  RunFiles f{(dir / (tag + ".db")).string(), (dir / "services.json").string()};
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((f.prefs + suffix).c_str());
  std::ofstream(f.services) << R"({"loaded": "now"})";
  return f;
}

class Game {
 public:
  // scene "" starts at the build's first scene (the boot scene); "LevelN" with level N opens
  // that level first, the sequence moved to it.
  Game(const RunFiles& files, const std::string& scene, int level) : app_(options(files, scene)) {
    std::string error;
    ok_ = app_.init(error);
    if (ok_ && level > 0)
      if (auto* a = w().findObjectOfType<game::GameApplication>()) a->sequence().moveTo(level);
    error_ = error;
  }
  // Opens the first scene.
  bool start() {
    if (ok_) ok_ = app_.start(error_);
    return ok_;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  engine::World& w() { return app_.world(); }
  double time() { return w().time(); }
  void setLanguage(int n) { app_.store().setInt(game::keys::CurrentLanguage, n); }
  const std::string& uiLanguage() { return app_.runtime().uiLanguage.code; }

  // One frame of the winning player: it looks at the screen, taps what moves the game on,
  // then the frame runs. The taps go before the frame, as the driver's do.
  void step() {
    if (engine::Object* o = next()) w().queueInput([o] { engine::tap(*o); });
    w().frame();
  }
  bool inLevel() { return w().sceneName().rfind("Level", 0) == 0; }

 private:
  static app::AppOptions options(const RunFiles& files, const std::string& scene) {
    app::AppOptions o;
    o.headless = true;
    o.dataDir = SIR_DEFAULT_DATA_DIR;
    o.prefs = files.prefs;
    o.servicesFile = files.services;
    o.scene = scene;
    return o;
  }
  // The player looks its buttons up once per scene, so its own cost stays small next to the
  // game's: what is measured is the game.
  struct Screen {
    engine::Ref<game::LevelController> level;
    engine::ObjectRef play, claim, next;
  };
  void lookAround() {
    screen_ = {};
    auto* c = w().findObjectOfType<game::LevelController>();
    if (!c) return;
    screen_.level = engine::Ref<game::LevelController>(c);
    screen_.play = engine::ObjectRef(w().find("Canvas/HomeUI/Play"));
    screen_.claim = engine::ObjectRef(w().find("LvCandLvF/LevelComplete/Card/AllBTNDisable/Claim"));
    screen_.next = engine::ObjectRef(w().find("LvCandLvF/LevelComplete/Card/NextBtn/Next"));
  }
  static engine::Object* ifActive(const engine::ObjectRef& r) {
    engine::Object* o = r.get();
    return o && o->activeInTree() ? o : nullptr;
  }
  engine::Object* next() {
    if (!screen_.level) {
      if (!inLevel()) return nullptr;
      lookAround();
    }
    game::LevelController* c = screen_.level.get();
    if (!c) return nullptr;
    if (auto* o = ifActive(screen_.play)) return o;
    if (auto* o = ifActive(screen_.claim)) return o;
    if (auto* o = ifActive(screen_.next)) return o;
    if (c->AnsOnce || !c->b1 || !c->b1->live() || !c->b2 || !c->b2->live()) return nullptr;
    const int q = game::Prefs(w()).getInt(game::keys::QuestionsLevel(c->N));
    if (q < 0 || q >= static_cast<int>(c->AnsAt.size())) return nullptr;
    return c->AnsAt[static_cast<std::size_t>(q)] == 1 ? &c->b1->object() : &c->b2->object();
  }

  app::App app_;
  Screen screen_;
  bool ok_ = false;
  std::string error_;
};

constexpr int kFrameLimit = 60 * 60 * 60;  // an hour of game time: a stuck run stops

// One level from its scene opening to the request of the next scene. Args: the level number,
// where the store lives.
void OneLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const RunFiles files = runFiles("one-level", static_cast<int>(state.range(1)));
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((files.prefs + suffix).c_str());
    Game g(files, "Level" + std::to_string(level), level);
    state.ResumeTiming();
    if (!g.start()) {
      state.SkipWithError(g.error().c_str());
      break;
    }
    int n = 0;
    while (g.w().sceneName() == "Level" + std::to_string(level) && ++n < kFrameLimit) g.step();
    if (n >= kFrameLimit) {
      state.SkipWithError("the level did not end");
      break;
    }
    gameSeconds += g.time();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(OneLevel)
    ->ArgNames({"level", "tmpfs"})
    ->ArgsProduct({{1, 8, 20}, {kDisk, kTmpfs}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Boot, then every level won in order, to the end scene; start-up and the store included.
void AllLevels(benchmark::State& state) {
  const RunFiles files = runFiles("all-levels", static_cast<int>(state.range(0)));
  double gameSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((files.prefs + suffix).c_str());
    state.ResumeTiming();
    Game g(files, "", 0);
    if (!g.start()) {
      state.SkipWithError(g.error().c_str());
      break;
    }
    int n = 0;
    while (g.w().sceneName() != "EndGame" && ++n < kFrameLimit * 10) g.step();
    if (g.w().sceneName() != "EndGame") {
      state.SkipWithError("the run did not reach the end scene");
      break;
    }
    gameSeconds += g.time();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(AllLevels)->ArgName("tmpfs")->Arg(kDisk)->Arg(kTmpfs)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A level scene loaded again and again in one run (data files already parsed): the share of
// a level that is not frames.
void LevelSceneLoad(benchmark::State& state) {
  const RunFiles files = runFiles("scene-load", kTmpfs);
  Game g(files, "Level8", 8);
  if (!g.start()) {
    state.SkipWithError(g.error().c_str());
    return;
  }
  for (auto _ : state)
    if (!g.w().loadSceneNow("Level8")) state.SkipWithError("load failed");
}
BENCHMARK(LevelSceneLoad)->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame of a level's home view and of a question on screen: the other share.
void LevelFrame(benchmark::State& state) {
  const RunFiles files = runFiles("frame", kTmpfs);
  Game g(files, "Level8", 8);
  if (!g.start()) {
    state.SkipWithError(g.error().c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) g.w().frame();
  if (state.range(0) == 1) {
    engine::Object* play = g.w().find("Canvas/HomeUI/Play");
    g.w().queueInput([play] { engine::tap(*play); });
    for (int i = 0; i < 90; ++i) g.w().frame();  // the question is being typed
  }
  for (auto _ : state) g.w().frame();
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) * g.w().step(), benchmark::Counter::kIsRate);
}
BENCHMARK(LevelFrame)->ArgName("playing")->Arg(0)->Arg(1)->UseRealTime();

// --- text of a level in each language ----------------------------------------------------

double rssMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kb = 0;
  while (status >> key)
    if (key == "VmRSS:") {
      status >> kb;
      break;
    }
  return kb / 1024.0;
}

// Headless, nothing draws, so no label is ever laid out. This plays level 1 in one language and
// lays out every live label ten times a second, as a window would draw them, to see which font
// files the text module opens and what they cost. Meaningful alone in its process (RSS):
// tools/measure.sh languages runs each language so.
void TextOfALevel(benchmark::State& state) {
  const int language = static_cast<int>(state.range(0));
  if (SDL_Init(0) != 0) {
    state.SkipWithError("SDL_Init failed");
    return;
  }
  const RunFiles files = runFiles("text", kTmpfs);
  for (auto _ : state) {
    Game g(files, "Level1", 1);
    g.setLanguage(language);
    if (!g.start()) {
      state.SkipWithError(g.error().c_str());
      break;
    }
    const double before = rssMegabytes();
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
    const auto opened = text.fonts().openedFiles();
    state.counters["labels"] = static_cast<double>(seen.size());
    state.counters["font_files"] = static_cast<double>(opened.size());
    state.counters["cjk_open"] = std::any_of(opened.begin(), opened.end(), [](const std::string& f) { return f.find("CJK") != std::string::npos; });
    state.counters["rss_mb"] = rssMegabytes();
    state.counters["rss_growth_mb"] = rssMegabytes() - before;
  }
}
BENCHMARK(TextOfALevel)->ArgName("language")->DenseRange(1, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- allocations per frame in a level's steady states -------------------------------------

enum class Phase { Home, Typing, Answers, FailedCountdown, CompletePanel };

// Runs frames until `done` or a limit; false at the limit.
template <class F>
bool runUntil(Game& g, F done, int limit = 60 * 20) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    g.w().frame();
  }
  return done();
}

bool tapNow(Game& g, const char* path) {
  engine::Object* o = g.w().find(path);
  if (!o) return false;
  g.w().queueInput([o] { engine::tap(*o); });
  g.w().frame();
  return true;
}

// Brings level 8 to the phase; false with a message when it cannot.
bool reach(Game& g, Phase phase, std::string& why) {
  engine::World& w = g.w();
  auto active = [&](const char* path) {
    engine::Object* o = w.find(path);
    return o && o->activeInTree();
  };
  if (!runUntil(g, [&] { return active("Canvas/HomeUI/Play"); })) return why = "no home view", false;
  for (int i = 0; i < 120; ++i) w.frame();  // the home view's animations settle
  if (phase == Phase::Home) return true;
  tapNow(g, "Canvas/HomeUI/Play");
  if (!runUntil(g, [&] { return active("Canvas/GameUIC/QuestionBase/Qautiontxt"); })) return why = "no question", false;
  if (!runUntil(g, [&] {
        auto* t = w.find("Canvas/GameUIC/QuestionBase/Qautiontxt")->get<engine::Text>();
        return t && !t->text.empty();
      }))
    return why = "the question is not typed", false;
  if (phase == Phase::Typing) return true;
  if (!runUntil(g, [&] { return active("Canvas/GameUIC/1"); })) return why = "no answers", false;
  for (int i = 0; i < 60; ++i) w.frame();
  if (phase == Phase::Answers) return true;
  if (phase == Phase::CompletePanel) {
    if (!runUntil(g, [&] {
          g.step();
          return active("LvCandLvF/LevelComplete/Card/NextBtn/Next");
        }, 60 * 120))
      return why = "the level was not won", false;
    for (int i = 0; i < 240; ++i) w.frame();  // the coins have landed
    return true;
  }
  auto* c = w.findObjectOfType<game::LevelController>();
  const int q = game::Prefs(w).getInt(game::keys::QuestionsLevel(c->N));
  tapNow(g, c->AnsAt[static_cast<std::size_t>(q)] == 1 ? "Canvas/GameUIC/2" : "Canvas/GameUIC/1");
  if (!runUntil(g, [&] { return active("LvCandLvF/LevelFailed/Card/AllLevelFailBTN"); }))
    return why = "no failed panel", false;
  for (int i = 0; i < 30; ++i) w.frame();
  return true;
}

// Allocations in `frames` frames of the phase (a typing phase counts the frames it types for).
void AllocationsPerFrame(benchmark::State& state, Phase phase) {
  const RunFiles files = runFiles("allocations");
  long allocations = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((files.prefs + suffix).c_str());
    Game g(files, "Level8", 8);
    std::string why;
    if (!g.start() || !reach(g, phase, why)) {
      state.SkipWithError(g.ok() ? why.c_str() : g.error().c_str());
      break;
    }
    state.ResumeTiming();
    const int n = phase == Phase::Typing ? 30 : 600;  // the typewriter types for about half a second
    const long before = gAllocations.load();
    for (int i = 0; i < n; ++i) g.w().frame();
    allocations += gAllocations.load() - before;
    frames += n;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK_CAPTURE(AllocationsPerFrame, home_view, Phase::Home)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, question_typed, Phase::Typing)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, answers_shown, Phase::Answers)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, failed_countdown, Phase::FailedCountdown)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllocationsPerFrame, complete_panel, Phase::CompletePanel)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
