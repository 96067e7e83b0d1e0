#pragma once
// The command line, parsed.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// What a window run's terminal shows of the log: nothing (-q), its faults, or every line (-v).
enum class Verbosity { Quiet, Normal, Verbose };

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
  std::string reportJson, reportHtml;  // "" : none
  bool updateSnapshots = false;       // expect screenshot writes its golden instead of comparing
  std::string record;                 // "" : no recording of the player's session
  bool watch = false;                 // a window reloads scenes, templates, content and levels as they change
  Verbosity verbosity = Verbosity::Normal;
  std::string logFile;       // "" : defaultLogFile() in a window, none headless

  // The driver plays the run (headless, or watched in a window, or a player's session being
  // recorded): what the game sees and prints is then the same as headless, game time, locale
  // and all, so a replay of the recording repeats it.
  bool scripted() const { return headless || !script.empty() || !record.empty(); }
};

// Where the data folder is looked for when --data is not given, found from the running binary
// at run time, so an installed game carries no build path: an installed game's
// BIN/../share/games/sayitright, then a build tree's BIN/data (the build links it to the source
// tree's data/).
std::vector<std::string> dataDirCandidates();
// The first of those that holds a data folder, or "" when none does.
std::string defaultDataDir();

// The player's log file: $XDG_STATE_HOME/sayitright/sayitright.log, else
// ~/.local/state/sayitright/sayitright.log; makes the folder.
std::string defaultLogFile();

// The device culture from the environment, by the usual order: LC_ALL, then LC_MESSAGES, then
// LANG ("de_DE.UTF-8" gives "de-DE"). An empty value, "C" and "POSIX" state no preference and
// pass to the next; "" when none states one.
std::string localeFromEnvironment();

// The version string: "sayitright 0.1.0".
std::string versionLine();

// Parses the command line into `options`. Returns -1 to go on, or the exit status: 0 after
// --help / --version, 2 for a bad flag or value (one message on `err`).
int parseCommandLine(int argc, const char* const* argv, AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
