#pragma once
// The command line, parsed.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace app {

struct AppOptions {
  bool headless = false;
  std::string script;        // a file, or "-" for standard input
  std::string prefs;         // "" : the user's data dir
  std::string dataDir;       // "" : defaultDataDir()
  std::string build = "main";
  std::string servicesFile;  // "" : the services' own settings
  std::optional<std::uint64_t> seed;
  int fps = 60;
  std::string scene;         // "" : the build's first scene
  std::string platform;      // android | ios | desktop; "" : the real one
  std::string locale;        // "" : the device's
  int screenWidth = 0, screenHeight = 0;  // 0 : 1080x1920 headless
  std::string junit;
  std::string screenshotOnFail;

  // The driver plays the run (headless, or watched in a window): what the game sees and
  // prints is then the same as headless, game time, locale and all.
  bool scripted() const { return headless || !script.empty(); }
};

// The data folder when --data is not given: an installed one next to the binary
// (BIN/../share/sayitright/data), else the source tree's data/ (SIR_DEFAULT_DATA_DIR).
std::string defaultDataDir();

// Parses the command line into `options`. Returns -1 to go on, or the exit status: 0 after
// --help / --version, 2 for a bad flag or value (one message on `err`).
int parseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
