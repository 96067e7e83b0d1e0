#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/App.h"
#include "app/AppEvents.h"
#include "app/Driver.h"
#include "app/DriverAddress.h"
#include "app/LiveReload.h"
#include "app/SessionRecorder.h"
#include "app/GameAppHooks.h"
#include "app/Media.h"
#include "engine/core/World.h"

namespace app {

namespace {
// The offscreen renderer is made at the first screenshot, so runs without one never load SDL.
// One that cannot be made gives the same reason at every screenshot.
class LazyCapture : public FrameCapture {
 public:
  explicit LazyCapture(App& app) : app_(app) {}
  bool capture(const std::string& path, std::string& error) override {
    return open(error) && renderer_->capture(path, error);
  }
  bool grab(engine::Picture& out, std::string& error) override {
    return open(error) && renderer_->grab(out, error);
  }

 private:
  // The offscreen renderer from the media module, made at the first picture asked for.
  bool open(std::string& error) {
    if (!renderer_ && failure_.empty()) {
      const engine::backend::Media* m = media(failure_);
      if (m) renderer_ = m->offscreen(app_.runtime(), failure_);
    }
    if (!renderer_) error = failure_;
    return renderer_ != nullptr;
  }

  App& app_;
  std::unique_ptr<FrameCapture> renderer_;
  std::string failure_;
};

// Runs the script from its file or standard input; 2 when the file cannot be read.
int runLines(const AppOptions& o, Driver& driver) {
  if (o.script == "-") return driver.run(std::cin);
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    std::cerr << "sayitright: --script: cannot read " << echo(o.script) << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  return driver.run(in);
}

// The flags a replay needs to start as the recorded session did.
std::string replayFlags(const AppOptions& o) {
  std::string flags;
  auto add = [&flags](const std::string& flag, const std::string& value) {
    if (!value.empty()) flags += " " + flag + " " + value;
  };
  if (o.build != "main") add("--build", o.build);
  add("--scene", o.scene);
  add("--services", o.servicesFile);
  if (o.seed) add("--seed", std::to_string(*o.seed));
  if (o.fps != 60) add("--fps", std::to_string(o.fps));
  add("--platform", o.platform);
  add("--locale", o.locale);
  if (o.screenWidth > 0) add("--screen", std::to_string(o.screenWidth) + "x" + std::to_string(o.screenHeight));
  return flags.empty() ? "" : flags.substr(1);
}

Driver::Options driverOptionsFor(const AppOptions& o, const std::string& name) {
  Driver::Options d{name, o.junit, o.screenshotOnFail};
  d.reportJson = o.reportJson;
  d.reportHtml = o.reportHtml;
  d.updateSnapshots = o.updateSnapshots;
  return d;
}

// A player's session in the window, run by the driver as a script's would be (the headless
// defaults, game time, the stream on standard output) with the player's input passed on and
// written down.
int runRecording(App& app) {
  LazyCapture capture(app);
  app.setFrameCapture(&capture);
  const AppOptions& o = app.options();
  SessionRecorder recorder;
  std::string error;
  const std::string flags = replayFlags(o);
  const std::string header = "# A player's session, recorded by " + versionLine() + " --record. Replay it on a copy of\n"
                             "# the store it started from: sayitright --headless --script FILE" + (flags.empty() ? "" : " " + flags) +
                             "\n# flags: " + flags + "\n";
  if (!recorder.open(o.record, header, error)) {
    std::cerr << "sayitright: --record: " << error << "\n";
    return 2;
  }
  const engine::backend::ShowFrame* show = nullptr;
  std::int64_t frames = 0;
  Driver::Options driverOptions = driverOptionsFor(o, o.record);
  driverOptions.showFrame = [&show, &frames] {
    ++frames;
    return !show || (*show)();
  };
  Driver driver(app, std::cout, std::cerr, driverOptions);
  game::addDriverCommands(driver);
  if (!app.init(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  const engine::backend::Media* m = media(error);
  if (!m) {
    std::cerr << "sayitright: " << error << "\n";
    return 1;
  }
  engine::backend::DesktopOptions desktop;
  desktop.fps = o.fps;
  desktop.passInput = true;
  desktop.onKey = [&app, &recorder](const std::string& key) {
    engine::World& w = app.world();
    w.queueInput([&app, &w, &recorder, key] {
      recorder.input(w.frameIndex(), "key " + key);
      app.events().key(w, key);
    });
  };
  desktop.onApp = [&app, &recorder](const std::string& event) {
    engine::World& w = app.world();
    w.queueInput([&app, &w, &recorder, event] {
      recorder.input(w.frameIndex(), "app " + event);
      app.events().pause(w, event == "pause");
    });
  };
  desktop.onTap = [&driver, &recorder](engine::Object& target) {
    engine::World& w = target.world();
    const std::string address = addressOf(w, target);
    recorder.input(w.frameIndex(), "tap " + address);
    driver.tapObject(target, address);
  };
  const int status = m->runShowingFrames(app.runtime(), desktop, [&](const engine::backend::ShowFrame& shown) {
    show = &shown;
    return driver.runLive([&app] { return !app.quitRequested(); });
  });
  recorder.finish(frames);
  return status;
}

}  // namespace

int runScript(App& app) {
  const AppOptions& o = app.options();
  if (!o.record.empty()) return runRecording(app);
  LazyCapture capture(app);
  app.setFrameCapture(&capture);
  // Set once the window is open; each frame the driver runs is then shown at real time.
  const engine::backend::ShowFrame* show = nullptr;
  std::optional<LiveReload> live;  // --watch: the data may change under the watched script
  Driver::Options driverOptions = driverOptionsFor(o, o.script == "-" ? "<stdin>" : o.script);
  if (!o.headless) driverOptions.showFrame = [&show, &live] {
    if (live) live->afterFrame();
    return !show || (*show)();
  };
  // The driver listens before anything runs, so start-up log lines reach the stream too.
  Driver driver(app, std::cout, std::cerr, driverOptions);
  game::addDriverCommands(driver);
  std::string error;
  if (!app.init(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  if (o.headless) return runLines(o, driver);
  const engine::backend::Media* m = media(error);
  if (!m) {
    std::cerr << "sayitright: " << error << "\n";
    return 1;
  }
  engine::backend::DesktopOptions desktop;
  if (o.watch) {
    live.emplace(app);
    desktop.onReload = [&live] { live->reload("F5"); };
  }
  return m->runShowingFrames(app.runtime(), desktop, [&](const engine::backend::ShowFrame& shown) {
    show = &shown;
    return runLines(o, driver);
  });
}

}  // namespace app
