#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Driver.h"
#include "app/GameAppHooks.h"
#include "engine/backend/headless/OffscreenRenderer.h"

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

 private:
  App& app_;
  std::unique_ptr<engine::backend::OffscreenRenderer> renderer_;
};
}  // namespace

int runHeadless(App& app) {
  LazyCapture capture(app);
  app.setFrameCapture(&capture);
  const AppOptions& o = app.options();
  // The driver listens before anything runs, so start-up log lines reach the stream too.
  Driver driver(app, std::cout, std::cerr, {o.script == "-" ? "<stdin>" : o.script, o.junit, o.screenshotOnFail});
  game::addDriverCommands(driver);
  std::string error;
  if (!app.init(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  if (o.script == "-") return driver.run(std::cin);
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    std::cerr << "sayitright: --script: cannot read " << echo(o.script) << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  return driver.run(in);
}

}  // namespace app
