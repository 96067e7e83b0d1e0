#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Driver.h"
#include "app/GameAppHooks.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/backend/sdl/DesktopWindow.h"

namespace app {

namespace {
// The offscreen renderer is made at the first screenshot, so runs without one never start SDL.
class LazyCapture : public FrameCapture {
 public:
  explicit LazyCapture(App& app) : app_(app) {}
  bool capture(const std::string& path, std::string& error) override {
    if (!renderer_) renderer_ = std::make_unique<engine::backend::OffscreenRenderer>(app_.runtime());
    if (!renderer_->ok()) {
      error = renderer_->error();
      return false;
    }
    return renderer_->screenshot(path, error);
  }
  bool grab(engine::Picture& out, std::string& error) override {
    if (!renderer_) renderer_ = std::make_unique<engine::backend::OffscreenRenderer>(app_.runtime());
    if (!renderer_->ok()) {
      error = renderer_->error();
      return false;
    }
    return renderer_->grab(out, error);
  }

 private:
  App& app_;
  std::unique_ptr<engine::backend::OffscreenRenderer> renderer_;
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
}  // namespace

int runScript(App& app) {
  LazyCapture capture(app);
  app.setFrameCapture(&capture);
  const AppOptions& o = app.options();
  // Set once the window is open; each frame the driver runs is then shown at real time.
  const engine::backend::ShowFrame* show = nullptr;
  Driver::Options driverOptions{o.script == "-" ? "<stdin>" : o.script, o.junit, o.screenshotOnFail};
  driverOptions.reportJson = o.reportJson;
  driverOptions.reportHtml = o.reportHtml;
  driverOptions.updateSnapshots = o.updateSnapshots;
  if (!o.headless) driverOptions.showFrame = [&show] { return !show || (*show)(); };
  // The driver listens before anything runs, so start-up log lines reach the stream too.
  Driver driver(app, std::cout, std::cerr, driverOptions);
  game::addDriverCommands(driver);
  std::string error;
  if (!app.init(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  if (o.headless) return runLines(o, driver);
  return engine::backend::runShowingFrames(app.runtime(), {}, [&](const engine::backend::ShowFrame& shown) {
    show = &shown;
    return runLines(o, driver);
  });
}

}  // namespace app
