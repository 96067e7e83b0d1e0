#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Driver.h"
#include "app/GameAppHooks.h"
#include "app/Media.h"

namespace app {

namespace {
// The offscreen renderer is made at the first screenshot, so runs without one never load SDL.
// One that cannot be made gives the same reason at every screenshot.
class LazyCapture : public FrameCapture {
 public:
  explicit LazyCapture(App& app) : app_(app) {}
  bool capture(const std::string& path, std::string& error) override {
    if (!renderer_ && failure_.empty()) {
      const engine::backend::Media* m = media(failure_);
      if (m) renderer_ = m->offscreen(app_.runtime(), failure_);
    }
    if (!renderer_) {
      error = failure_;
      return false;
    }
    return renderer_->capture(path, error);
  }

 private:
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
}  // namespace

int runScript(App& app) {
  LazyCapture capture(app);
  app.setFrameCapture(&capture);
  const AppOptions& o = app.options();
  // Set once the window is open; each frame the driver runs is then shown at real time.
  const engine::backend::ShowFrame* show = nullptr;
  Driver::Options driverOptions{o.script == "-" ? "<stdin>" : o.script, o.junit, o.screenshotOnFail};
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
  const engine::backend::Media* m = media(error);
  if (!m) {
    std::cerr << "sayitright: " << error << "\n";
    return 1;
  }
  return m->runShowingFrames(app.runtime(), {}, [&](const engine::backend::ShowFrame& shown) {
    show = &shown;
    return runLines(o, driver);
  });
}

}  // namespace app
