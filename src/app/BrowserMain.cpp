// The game in a browser page. main() takes the arguments the page gives it (webpage/index.html reads
// them from the address's query) and hands the loop to the browser; it returns while the page
// plays on. sir_run() is what the page exposes for driver scripts: the same command line as the
// desktop's, run to its end inside the page, its stream on the page's output.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/GameAppHooks.h"
#include "engine/backend/web/BrowserPage.h"

namespace {

int startInPage(int argc, const char* const* argv) {
  app::AppOptions options;
  const int parsed = app::parseCommandLine(argc, argv, options, std::cout, std::cerr);
  if (parsed >= 0) return parsed;
  if (options.scripted()) return app::runMain(argc, argv);
  // The page keeps the game for as long as it is open: the browser's frames call into it.
  auto game = std::make_unique<app::App>(options);
  app::App& a = *game;
  game::installServices(a, [](const std::string& text) {
    EM_ASM({ if (Module.sirCopyText) Module.sirCopyText(UTF8ToString($0)); }, text.c_str());
  });
  // The game's stream lines, stamped with game time, for the page's tests (Module.sirStream).
  a.runtime().stream.subscribe([&a](std::string_view line) {
    const std::string text(line);
    EM_ASM({ if (Module.sirStreamLine) Module.sirStreamLine($0, UTF8ToString($1)); },
           a.runtime().world ? a.world().time() : 0.0, text.c_str());
  });
  std::string error;
  if (!a.init(error) || !a.start(error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 2;
  }
  engine::backend::PageOptions page;
  page.onKey = [&a](const std::string& key) { a.queueKey(key); };
  page.onApp = [&a](const std::string& event) { a.queueAppEvent(event); };
  // A write to the store is in the page's memory first; the page copies it to its persistent
  // storage after the frame that made it.
  page.afterFrame = [] { EM_ASM({ if (Module.sirAfterFrame) Module.sirAfterFrame(); }); };
  if (!engine::backend::runInPage(a.runtime(), std::move(page), error)) {
    std::cerr << "sayitright: " << error << "\n";
    return 1;
  }
  game.release();
  return 0;
}

}  // namespace

// One argument a line, without the program's name; the exit status the desktop would give.
extern "C" EMSCRIPTEN_KEEPALIVE int sir_run(const char* lines) {
  std::vector<std::string> args{"sayitright"};
  std::istringstream in(lines ? lines : "");
  for (std::string line; std::getline(in, line);) args.push_back(line);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int status = app::runMain(static_cast<int>(argv.size()), argv.data());
  std::cout.flush();  // the page reads the run's lines when the call returns
  std::cerr.flush();
  return status;
}

int main(int argc, char** argv) { return startInPage(argc, argv); }
