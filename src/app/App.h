#pragma once
// One run of the game: the engine runtime with the engine's and the game's types, the
// preference store, the build's scene list and the start-up flags. The headless driver and the
// desktop loop both drive an App; `restart` gives a fresh world with the same store and flags.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppEvents.h"
#include "app/AppOptions.h"
#include "app/FrameCapture.h"
#include "engine/Runtime.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/FocusRing.h"
#include "level/LevelTable.h"

namespace app {

// FrameCapture: see app/FrameCapture.h

class App {
 public:
  // Makes the runtime and registers the types; nothing is read from disk yet. With a script
  // (headless or in the window) the engine log goes to the stream (the driver prints it); in a
  // window the player plays, to standard error, as much of it as the verbosity asks (engine
  // errors only, by default).
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the log file (a window's default one, or --log-file) and the preference store, reads
  // the build's scene list, the --services file and the level table, and checks --scene. False
  // with one message naming the flag or file (a bad command line, or a level table that does not
  // pass its checks: the game refuses to start), or the store when another copy of the game
  // holds it (storeInUse).
  bool init(std::string& error);
  bool storeInUse() const { return !store_.inUseBy().empty(); }

  const AppOptions& options() const { return options_; }
  // Esc on the home view: the desktop loop ends the run.
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool toggleMute() { return muted_ = !muted_; }
  engine::Runtime& runtime() { return *runtime_; }
  engine::World& world() { return *runtime_->world; }
  engine::PreferenceStore& store() { return store_; }
  AppEvents& events() { return events_; }
  // A key, or the app going to the background ("pause") or back ("resume"), delivered to the
  // world before its next frame: what a window or a page hands on from the player.
  void queueKey(const std::string& key);
  void queueAppEvent(const std::string& event);
  engine::FocusRing& focus() { return focus_; }
  // The --services file's JSON (null without the flag). The game's services read it.
  const nlohmann::json& servicesConfig() const { return servicesConfig_; }
  // The level table, read once by init(); every world gets it as a service.
  const game::LevelTable& levels() const { return levels_; }
  // Reads and checks the level table again (a designer changed it); a broken one keeps the
  // table in use and says why.
  bool rereadLevels(std::string& error);
  FrameCapture* frameCapture() const { return capture_; }
  void setFrameCapture(FrameCapture* c) { capture_ = c; }
  // The scene a start opens: --scene, else the build's first.
  std::string firstScene() const;

  // Whether the current world has opened its first scene.
  bool started() const { return started_; }
  // Opens the first scene now (hooks of onNewWorld have run). False with a message.
  bool start(std::string& error);
  // Ends the game as a quit does: every object is destroyed with its hooks.
  void end();
  // end(), then a fresh world with the same store, services and flags; game time 0 again.
  // The first scene opens at the next start().
  void restart();

  // Called for each new world once it is wired, before its first scene loads (the game puts
  // its publisher services there). Also after every restart.
  void onNewWorld(std::function<void(App&)> hook) { newWorldHooks_.push_back(std::move(hook)); }
  // Called with the scene a start is about to open, once the world's hooks have run: at init
  // (a refusal there is a bad command line) and at every start. False with a message refuses
  // the scene (the game moves its level sequence to a level scene named with --scene).
  using FirstSceneHook = std::function<bool(App&, const std::string& scene, std::string& error)>;
  void onFirstScene(FirstSceneHook hook) { firstSceneHooks_.push_back(std::move(hook)); }

 private:
  void prepareWorld();
  // The player's log file in a window, or --log-file's. False with a message when the file
  // named by --log-file cannot be had; the default one that cannot is an engine error.
  bool openLogFile(std::string& error);
  bool acceptFirstScene(std::string& error);
  bool readServicesFile(std::string& error);

  AppOptions options_;
  std::unique_ptr<engine::Runtime> runtime_;
  engine::StderrLogSink stderrLog_;
  std::unique_ptr<engine::FileLogSink> logFile_;
  engine::PreferenceStore store_;
  AppEvents events_;
  engine::FocusRing focus_;
  bool quitRequested_ = false;
  bool muted_ = false;
  nlohmann::json servicesConfig_;
  game::LevelTable levels_;
  FrameCapture* capture_ = nullptr;
  bool started_ = false;
  std::vector<std::function<void(App&)>> newWorldHooks_;
  std::vector<FirstSceneHook> firstSceneHooks_;
};

// The desktop window loop (the SDL backend plugs in here).
int runDesktop(App& app);
// Keys press the buttons bound to them (KeyBinding); Tab, Shift+Tab and the arrows move the
// focus ring, Enter/Space tap the focused button; M mutes; Esc that no panel takes asks the
// desktop to quit.
void installKeyboard(App& app);
// The driver plays the --script: headless, or in a window that shows each frame at real time
// and passes on none of the player's input (the stream and the exit status are the headless
// run's). The exit status.
int runScript(App& app);
// main(): parses the flags and runs the desktop loop or the script. The exit status.
int runMain(int argc, const char* const* argv);

}  // namespace app
