#include "app/App.h"
#include "app/LiveReload.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/GameAppHooks.h"
#include "app/Media.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonPlace.h"
#include "engine/register_engine_types.h"
#include "flow/register_game_types.h"

namespace app {

namespace {

engine::RuntimePlatform platformFor(const std::string& name) {
  if (name == "android") return engine::RuntimePlatform::Android;
  if (name == "ios") return engine::RuntimePlatform::IPhone;
  return engine::RuntimePlatform::Desktop;
}

}  // namespace

App::App(AppOptions options)
    : options_(std::move(options)),
      runtime_(std::make_unique<engine::Runtime>(options_.dataDir.empty() ? defaultDataDir() : options_.dataDir,
                                                 options_.seed.value_or(engine::Random::kDefaultSeed))),
      store_(runtime_->log) {
  if (options_.scripted()) {
    runtime_->forwardLogToStream();
  } else {
    stderrLog_.setShows(options_.verbosity == Verbosity::Quiet     ? engine::StderrLogSink::Shows::Nothing
                        : options_.verbosity == Verbosity::Verbose ? engine::StderrLogSink::Shows::Everything
                                                                   : engine::StderrLogSink::Shows::Faults);
    runtime_->log.addSink(&stderrLog_);
  }
  // A window the player plays lives in real time; a script's run is stamped with game time so
  // it repeats, in a window too.
  if (!options_.scripted()) runtime_->clock.setSource(engine::Clock::Source::Real);
  engine::register_engine_types(runtime_->registry);
  game::register_game_types(runtime_->registry);
  installKeyboard(*this);

  engine::AppServices& services = runtime_->app;
  if (!options_.platform.empty()) services.platform = platformFor(options_.platform);
  if (!options_.locale.empty()) services.locale = options_.locale;
  else if (const std::string system = localeFromEnvironment(); !options_.scripted() && !system.empty()) services.locale = system;
  if (options_.screenWidth > 0) {
    services.screenWidth = options_.screenWidth;
    services.screenHeight = options_.screenHeight;
  }
}

App::~App() {
  end();
  runtime_->world.reset();
  runtime_->log.removeSink(&stderrLog_);
  if (logFile_) runtime_->log.removeSink(logFile_.get());
}

bool App::openLogFile(std::string& error) {
  const bool named = !options_.logFile.empty();
  const std::string path = named ? options_.logFile : options_.scripted() ? "" : defaultLogFile();
  if (path.empty()) return true;
  engine::Runtime& rt = *runtime_;
  // A script's run, game time (its file repeats like its stream); a player's window, the real clock.
  auto sink = std::make_unique<engine::FileLogSink>(rt.log, path, [runtime = &rt] {
    return runtime->clock.unixMillis(runtime->world ? runtime->world->time() : 0.0);
  });
  std::string why;
  if (!sink->open("start: " + versionLine() + ", pid " + std::to_string(getpid()), why)) {
    // A file asked for by name is a bad command line, as an unwritable report is; the default
    // one is no reason to keep a player from playing.
    if (named) {
      error = "--log-file: cannot open " + path + ": " + why;
      return false;
    }
    rt.log.error("log file " + path + ": cannot open it (" + why + "); the log goes on without it");
    return true;
  }
  logFile_ = std::move(sink);
  rt.log.addSink(logFile_.get());
  return true;
}

bool App::init(std::string& error) {
  if (!openLogFile(error)) return false;  // first, so the store's lines are in it
  const std::string prefs = options_.prefs.empty() ? engine::PreferenceStore::defaultPath() : options_.prefs;
  store_.open(prefs);  // a store that cannot be had is logged; play goes on in memory
  if (storeInUse()) {
    error = "the game is already running: its store " + prefs + " is in use by another copy (" + store_.inUseBy() +
            "); close that one first";
    return false;
  }

  if (!runtime_->scenes.loadBuild(options_.build, error)) {
    error = "--build: " + error;
    return false;
  }
  if (!options_.scene.empty() && runtime_->scenes.sceneIndex(options_.scene) < 0) {
    std::string list;
    for (const auto& s : runtime_->scenes.build()) list += (list.empty() ? "" : ", ") + s;
    error = "--scene " + options_.scene + ": not in build " + options_.build + " (its scenes: " + list + ")";
    return false;
  }
  if (!options_.servicesFile.empty() && !readServicesFile(error)) {
    servicesConfig_ = nullptr;
    return false;
  }
  if (!game::LevelTable::load(runtime_->assets, levels_, error)) return false;
  prepareWorld();
  return acceptFirstScene(error);
}

bool App::rereadLevels(std::string& error) {
  game::LevelTable fresh;
  if (!game::LevelTable::load(runtime_->assets, fresh, error)) return false;
  levels_ = std::move(fresh);  // worlds hold the table's address, which stays
  return true;
}

bool App::acceptFirstScene(std::string& error) {
  const std::string name = firstScene();
  auto hooks = firstSceneHooks_;
  for (auto& h : hooks)
    if (!h(*this, name, error)) return false;
  return true;
}

// The --services file: a JSON object, read with the limits every data file has (nesting, numbers);
// a fault names the file, the line and the key.
bool App::readServicesFile(std::string& error) {
  // Far above any real settings file; a device such as /dev/zero must not fill the memory.
  constexpr std::size_t kMaxBytes = 16 << 20;
  const std::string& file = options_.servicesFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "--services " + file + ": cannot read it: " + std::strerror(errno);
    return false;
  }
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
      error = "--services " + file + ": larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
      return false;
    }
  }
  std::string why;
  if (!engine::parseJson(text, servicesConfig_, why)) {
    error = "--services " + file + ": " + engine::describeJsonError(text, why);
    return false;
  }
  if (!servicesConfig_.is_object()) {
    error = "--services " + file + ": expected a JSON object, got " + std::string(servicesConfig_.type_name());
    return false;
  }
  return true;
}

std::string App::firstScene() const {
  return options_.scene.empty() ? runtime_->scenes.sceneName(0) : options_.scene;
}

void App::prepareWorld() {
  engine::World& w = world();
  w.setStep(1.0 / options_.fps);
  w.setService<engine::PreferenceStore>(&store_);
  w.setService<AppEvents>(&events_);
  focus_.clear();
  w.setService<engine::FocusRing>(&focus_);
  w.setService<game::LevelTable>(&levels_);
  auto hooks = newWorldHooks_;
  for (auto& h : hooks) h(*this);
}

bool App::start(std::string& error) {
  if (started_) return true;
  started_ = true;
  const std::string name = firstScene();
  if (!acceptFirstScene(error)) return false;
  if (!world().loadSceneNow(name)) {
    error = "scene " + name + " of build " + options_.build + " could not be loaded (the log says why)";
    return false;
  }
  return true;
}

void App::end() {
  if (runtime_->world) runtime_->world->clear();
}

void App::restart() {
  end();
  runtime_->resetWorld();
  std::string error;  // the list was read at start; a failure now keeps the one in memory
  if (!runtime_->scenes.loadBuild(options_.build, error)) runtime_->log.error(error);
  started_ = false;
  prepareWorld();
}

void App::queueKey(const std::string& key) {
  engine::World& w = world();
  w.queueInput([this, &w, key] { events_.key(w, key); });
}

void App::queueAppEvent(const std::string& event) {
  engine::World& w = world();
  w.queueInput([this, &w, event] { events_.pause(w, event == "pause"); });
}

int runDesktop(App& app) {
  std::string error;
  const engine::backend::Media* shown = media(error);
  if (!shown) {
    std::cerr << "sayitright: " << error << "\n";
    return 1;
  }
  if (!app.start(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  engine::backend::DesktopOptions desktop;
  desktop.fps = app.options().fps;
  desktop.soundNote = app.options().verbosity == Verbosity::Normal;  // -q: no line; -v: the log's
  desktop.onKey = [&app](const std::string& key) { app.queueKey(key); };
  desktop.onApp = [&app](const std::string& event) { app.queueAppEvent(event); };
  desktop.keepRunning = [&app] { return !app.quitRequested(); };
  if (!app.options().watch) return shown->runDesktop(app.runtime(), desktop, nullptr);
  LiveReload live(app);
  desktop.onReload = [&live] { live.reload("F5"); };
  return shown->runDesktop(app.runtime(), desktop, [&live] { live.afterFrame(); });
}

namespace {

// What a run hands back as the process ends: its data is left to the exit (the store closes as
// the app goes, as always).
int processEnds(App& app, int status) {
  app.runtime().assets.leaveDataToTheExit();
  return status;
}

}  // namespace

int runMain(int argc, const char* const* argv) {
  AppOptions options;
  const int parsed = parseCommandLine(argc, argv, options, std::cout, std::cerr);
  if (parsed >= 0) return parsed;
  App app(options);
  game::installServices(app, options.scripted() ? std::function<void(const std::string&)>() : [](const std::string& text) {
    std::string error;
    if (const engine::backend::Media* m = media(error)) m->setClipboard(text);
  });
  // No display named at all: said before anything is read or opened.
  if (!options.headless) {
    std::string why;
    const engine::backend::Media* m = media(why);
    if (!m) {
      std::cerr << "sayitright: " << why << "\n";
      return 1;
    }
    if (!m->displayNamed(why)) {
      m->reportNoWindow(why);
      return 1;
    }
  }
  if (options.scripted()) return processEnds(app, runScript(app));
  std::string error;
  if (!app.init(error)) {
    std::cerr << "sayitright: " << error << "\n";
    if (!app.storeInUse()) return 2;
    // A player who opened the game twice sees why no second window comes.
    const std::string text = "Say It Right is already running.\n\nSwitch to its window, or close it before starting the game again.";
    if (const engine::backend::Media* m = media(error)) m->showMessage("Say It Right", text);
    return 1;
  }
  return processEnds(app, runDesktop(app));
}

}  // namespace app
