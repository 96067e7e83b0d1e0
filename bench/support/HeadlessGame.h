#pragma once
// The game as the headless binary composes it (the app, then the publisher services in every
// new world, then init), played in process by a player that wins: it taps Play, presses the
// right answer, claims the coins and taps Next, looking its buttons up once per scene so that
// what is measured is the game.
#include <string>

#include "BenchRun.h"
#include "app/App.h"
#include "engine/core/Refs.h"

namespace game {
class LevelController;
}

namespace bench {

// The options of `sayitright --headless --prefs F --services S [--scene SCENE]`.
app::AppOptions headlessOptions(const RunFiles& files, const std::string& scene);

class HeadlessGame {
 public:
  // scene "" starts at the build's first scene (the boot scene); with a level number the
  // services' sequence is moved to it first, as `services level N` does.
  HeadlessGame(const RunFiles& files, const std::string& scene = "", int level = 0);
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Opens the first scene.
  bool start();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  app::App& app() { return app_; }
  engine::World& w() { return app_.world(); }
  double time() { return w().time(); }
  void setLanguage(int n);
  const std::string& uiLanguage() { return app_.runtime().uiLanguage.code; }

  // One frame of the winning player: it looks at the screen, taps what moves the game on,
  // then the frame runs. The taps go before the frame, as the driver's do.
  void step();
  bool inLevel();
  // Steps until the scene is no longer `scene` (at most `frames` frames); false at the limit.
  bool playOut(const std::string& scene, int frames);
  // Steps until the scene is `scene` (at most `frames` frames); false at the limit.
  bool playTo(const std::string& scene, int frames);

 private:
  struct Screen {
    engine::Ref<game::LevelController> level;
    engine::ObjectRef play, claim, next;
  };
  void lookAround();
  engine::Object* next();

  app::App app_;
  Screen screen_;
  bool ok_ = false;
  std::string error_;
};

// An hour of game time at 60 fps: a run that is stuck stops there.
constexpr int kFrameLimit = 60 * 60 * 60;

}  // namespace bench
