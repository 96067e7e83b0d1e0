#include <fstream>
#include <iostream>

#include "app/App.h"
#include "app/Driver.h"
#include "platform/app/GameAppHooks.h"

namespace app {

int runHeadless(App& app) {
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
    std::cerr << "sayitright: --script: cannot read " << o.script << "\n";
    return 2;
  }
  return driver.run(in);
}

}  // namespace app
