// The game in its window, in process, composed as app::runMain composes it for a window (the
// services with the window's clipboard), drawn with SDL's software renderer:
// - WindowStart: from making the app to the first present that shows a frame of Level1 (the
//   boot scene's frames, Level1's load, its first frame drawn and presented), beside
// - EmptyWindowStart: a plain SDL program that opens a window of the same size with the
//   software renderer, clears it and presents once.
// - WindowLanguage/language:N: Level1 in language N played to its answers view in the window;
//   the peak RSS of the process (meaningful alone in its process: tools/bench-report.sh runs
//   each language so).
// Each start is a first run (no store file). The rasterised sprites are kept in the user's cache
// folder as the game keeps them, so every start but the very first reads them back from disk, as
// a player's second launch does. Needs a display, or SDL_VIDEODRIVER=offscreen.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/GameAppHooks.h"
#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/ui/Button.h"
#include "game/Keys.h"
#include "support/BenchRun.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The services load at once and the splash does not hold the first level for its fade-out: a
// pause of real time the game makes on purpose, not work (splashWait, 3 s at most by default).
app::AppOptions windowOptions(const bench::RunFiles& files) {
  app::AppOptions o;
  o.dataDir = SIR_DEFAULT_DATA_DIR;
  o.prefs = files.prefs();
  o.servicesFile = files.dir() + "/window-services.json";
  std::ofstream(o.servicesFile) << R"({"loaded": "now", "splashWait": 0})";
  return o;
}

// The window as app::runDesktop opens it, with the software renderer, its placement kept
// beside the store (not in the user's settings).
engine::backend::DesktopOptions desktopOptions(const app::App& a, const bench::RunFiles& files) {
  engine::backend::DesktopOptions d;
  d.fps = a.options().fps;
  d.softwareRenderer = true;
  d.placementFile = files.dir() + "/window.json";
  return d;
}

// What a window run saw: when the first present of all and the first present of a Level1
// frame came (seconds from the start), and the peak RSS then.
struct WindowRun {
  double firstPresent = -1, levelPresent = -1;
  double peakMiB = 0;
  std::string error;
};

// Runs the game in its window until `done(world)` holds after a presented pass, or 20 s of
// real time. `play` runs after every frame (taps for the next one).
template <class Done, class Play>
WindowRun runWindow(const bench::RunFiles& files, int language, Done done, Play play) {
  WindowRun run;
  files.removeStore();
  const auto t0 = Clock::now();
  app::App a(windowOptions(files));
  game::installServices(a, [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  if (!a.init(run.error)) return run;
  if (language > 0) a.store().setInt(game::keys::CurrentLanguage, language);
  if (!a.start(run.error)) return run;
  engine::backend::DesktopOptions d = desktopOptions(a, files);
  int passes = 0;
  bool reached = false;
  d.keepRunning = [&] {
    // Asked at the top of every pass: each pass after the first has presented once.
    if (passes++ == 1) run.firstPresent = secondsSince(t0);
    if (reached) {
      run.levelPresent = secondsSince(t0);
      run.peakMiB = bench::peakRssMiB();
      return false;
    }
    return secondsSince(t0) < 20;
  };
  const int status = engine::backend::runDesktop(a.runtime(), d, [&] {
    engine::World& w = a.world();
    reached = reached || done(w);
    play(w);
  });
  if (status != 0) run.error = "the window did not open (see the message above; without a display set SDL_VIDEODRIVER=offscreen)";
  else if (run.levelPresent < 0) run.error = "the window did not get there within 20 s (the scene is " + a.world().sceneName() + ")";
  return run;
}

// Level1's first frame: the frame after the one at whose end it opened.
class FirstLevelFrame {
 public:
  bool operator()(engine::World& w) {
    if (w.sceneName() != "Level1") return false;
    return ++framesSeen_ >= 2;
  }

 private:
  int framesSeen_ = 0;
};

void WindowStart(benchmark::State& state) {
  const bench::RunFiles files(bench::kDisk);
  double first = 0;
  for (auto _ : state) {
    const WindowRun run = runWindow(files, 0, FirstLevelFrame(), [](engine::World&) {});
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    state.SetIterationTime(run.levelPresent);
    first += run.firstPresent;
  }
  state.counters["first_present_ms"] = 1000 * first / static_cast<double>(state.iterations());
}
BENCHMARK(WindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2.0));

// The plain program: SDL_Init, a window of the game's size, the software renderer, one clear
// and present. Teardown is not counted, as it is not in WindowStart.
void EmptyWindowStart(benchmark::State& state) {
  const bench::RunFiles files(bench::kDisk);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return state.SkipWithError(SDL_GetError());
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* win = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
      const std::string why = std::string("no window: ") + SDL_GetError();
      SDL_Quit();
      return state.SkipWithError(why.c_str());
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    state.SetIterationTime(secondsSince(t0));
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
    SDL_Quit();
  }
}
BENCHMARK(EmptyWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2.0));

// Level1 in the language to its answers, in the window: Play is tapped when the home view shows
// it; the run ends once the answers have been on screen for half a second.
void WindowLanguage(benchmark::State& state) {
  const int language = static_cast<int>(state.range(0));
  const bench::RunFiles files(bench::kDisk);
  for (auto _ : state) {
    int answersShown = 0;
    auto answersUp = [&](engine::World& w) {
      engine::Object* a = w.find("Canvas/GameUIC/1");
      answersShown = a && a->activeInTree() ? answersShown + 1 : 0;
      return answersShown >= 30;
    };
    bool tapped = false;
    auto tapPlay = [&](engine::World& w) {
      engine::Object* play = w.find("Canvas/HomeUI/Play");
      if (tapped || !play || !play->activeInTree()) return;
      tapped = true;
      w.queueInput([play] { engine::tap(*play); });
    };
    const WindowRun run = runWindow(files, language, answersUp, tapPlay);
    if (!run.error.empty()) return state.SkipWithError(("language " + std::to_string(language) + ": " + run.error).c_str());
    state.counters["peak_rss_mb"] = run.peakMiB;
    state.SetIterationTime(run.levelPresent);
  }
}
// Each language takes seconds of real time; a quick run looks at a Latin and a CJK one.
void languages(benchmark::internal::Benchmark* b) {
  if (bench::smoke()) b->Arg(1)->Arg(3);
  else b->DenseRange(1, 11);
}
BENCHMARK(WindowLanguage)->ArgName("language")->Apply(languages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
