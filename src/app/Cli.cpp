/*
 * Turns the command line into an AppOptions, and finds the data folder, the log file and the
 * device culture from the running binary and the environment. parseCommandLine lets the flag
 * library fill the fields, then checks in turn what the library does not: empty values, number
 * ranges, outputs that would land on inputs, and flags that exclude each other. The helper readers
 * return a message, empty for success, so the first problem found is the one printed. The data
 * folder and the script file are looked at last, once the flags agree.
 */
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"
#include "app/DriverScript.h"
#include "engine/core/UserFolders.h"
#include "engine/store/PreferenceStore.h"

#ifndef SIR_VERSION
// Stands in when the build passes no version of its own, so versionLine() still compiles.
#define SIR_VERSION "0.0.0"
#endif

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> dataDirCandidates() {
  std::error_code ec;
  // This link to the running binary exists on Linux; where it cannot be read the list is empty and
  // the player has to give --data. For a binary in /usr/bin the first candidate normalizes to
  // /usr/share/games/sayitright.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  return {(bin / ".." / "share" / "games" / "sayitright").lexically_normal().string(), (bin / "data").string()};
}

std::string defaultDataDir() {
  std::error_code ec;
  // A folder counts only when it has a builds folder inside, so an unrelated or half-installed
  // data folder is passed over for the next candidate. An error while looking counts as not found.
  for (const std::string& dir : dataDirCandidates())
    if (fs::is_directory(fs::path(dir) / "builds", ec)) return fs::weakly_canonical(dir, ec).string();
  return "";
}

std::string defaultLogFile() {
  return (fs::path(engine::userFolder("XDG_STATE_HOME", ".local/state")) / "sayitright.log").string();
}

std::string localeFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value) continue;
    std::string tag = value;
    tag = tag.substr(0, tag.find_first_of(".@"));  // the codeset and modifier say nothing of the culture
    // The test comes after the cut, so "C.UTF-8" counts as "C" and the next variable is asked,
    // while "de_DE@euro" is by now "de_DE" and leaves as "de-DE".
    if (tag.empty() || tag == "C" || tag == "POSIX") continue;
    for (char& c : tag)
      if (c == '_') c = '-';
    return tag;
  }
  return "";
}

std::string versionLine() { return std::string("sayitright ") + SIR_VERSION; }

namespace {

// A whole number written in decimal digits, or in hex after 0x, from min to max; "" on success,
// else what is wrong. Stricter than the flag library's reading, which clamps past 2^64-1 to
// 2^64-1 and takes a leading 0 for octal.
std::string parseWhole(const std::string& flag, const std::string& text, std::uint64_t min, std::uint64_t max,
                       std::uint64_t& out) {
  // A bare "0x" has no digits and is not taken as hex. Read as decimal it stops at the x, which
  // the p != e test below refuses.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* b = text.data() + (hex ? 2 : 0);
  const char* e = text.data() + text.size();
  std::uint64_t v = 0;
  // from_chars skips no blanks and takes no plus sign, and it reports a number past 64 bits as an
  // error instead of clamping it. Comparing p with the end refuses trailing text such as "60fps".
  // `out` is written only when every test has passed.
  const auto [p, ec] = std::from_chars(b, e, v, hex ? 16 : 10);
  if (b == e || ec != std::errc() || p != e || v < min || v > max)
    return flag + ": a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got \"" +
           echo(text) + "\"";
  out = v;
  return "";
}

// "1080x1920" -> width and height; "" on success, else what is wrong.
std::string parseScreen(const std::string& s, int& w, int& h) {
  // The first x splits the text, so the width cannot be written in hex: "0x10x20" gives a width of
  // "0", which is below 1 and refused. The height can: "1080x0x780" gives 1080 by 1920.
  const auto x = s.find('x');
  if (x == std::string::npos) return "--screen: expected WIDTHxHEIGHT such as 1080x1920, got \"" + echo(s) + "\"";
  std::uint64_t width = 0, height = 0;
  if (!parseWhole("--screen", s.substr(0, x), 1, 16384, width).empty() ||
      !parseWhole("--screen", s.substr(x + 1), 1, 16384, height).empty())
    return "--screen: WIDTHxHEIGHT, each side a whole number from 1 to 16384, got \"" + echo(s) + "\"";
  // Both sides are stored together after both have passed, so a bad height leaves the options as
  // they were. The limit of 16384 keeps the casts to int exact.
  w = static_cast<int>(width);
  h = static_cast<int>(height);
  return "";
}

// An empty value given for a flag that names something: refused, since it would quietly mean the
// default (`--junit "$REPORT"` with REPORT unset writes no report and passes). "" on success.
std::string emptyValue(const CLI::App& cli) {
  // Each name here must be registered in parseCommandLine, since get_option throws for one it does
  // not know. --prefs is absent because it gets a message of its own before this runs.
  for (const char* flag : {"--script", "--build", "--scene", "--locale", "--junit", "--screenshot-on-fail", "--seed",
                           "--fps", "--screen", "--log-file", "--report-json", "--report-html", "--record"}) {
    const CLI::Option* opt = cli.get_option(flag);
    if (*opt && opt->as<std::string>().empty()) return std::string(flag) + ": the value is empty (an unset variable?)";
  }
  return "";
}

// The report is written over whatever is at its path, and the log file is written onto: never
// the script, the store or the services file (a `--junit "$PREFS"` or `--log-file "$PREFS"` slip
// would destroy the player's progress), nor each other. "" when safe.
std::string overwritesAnInput(const AppOptions& o) {
  // The outputs are listed among the inputs below as well, so one pass compares them with the
  // files read and with each other. The log file stands apart because it is appended to and has
  // its own message.
  const std::pair<const char*, std::string> outputs[] = {
      {"--junit", o.junit}, {"--report-json", o.reportJson}, {"--report-html", o.reportHtml}, {"--record", o.record}};
  if (o.logFile.empty() && std::all_of(std::begin(outputs), std::end(outputs), [](auto& f) { return f.second.empty(); }))
    return "";
  // Without --prefs the player's own store is the one in use, so its default path is compared too.
  // A script of "-" is standard input and has no file to protect.
  const std::pair<const char*, std::string> inputs[] = {
      {"--script", o.script == "-" ? "" : o.script},
      {"--prefs", o.prefs.empty() ? engine::PreferenceStore::defaultPath() : o.prefs},
      {"--services", o.servicesFile},
      {"--junit", o.junit},
      {"--report-json", o.reportJson},
      {"--report-html", o.reportHtml},
      {"--record", o.record},
  };
  // The same file by its inode, or by its name when it does not exist yet (a new store).
  auto same = [](const std::string& a, const std::string& b) {
    // equivalent() needs the files to exist, so two names for a file yet to be made fall through
    // to the comparison of paths. Each weakly_canonical call sets ec anew, which is why it is
    // tested after both; a path that cannot be resolved counts as different.
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path ca = fs::weakly_canonical(a, ec);
    return !ec && ca == fs::weakly_canonical(b, ec) && !ec;
  };
  for (const auto& [flag, path] : inputs) {
    if (path.empty()) continue;
    for (const auto& [outFlag, outPath] : outputs)
      if (!outPath.empty() && flag != std::string(outFlag) && same(outPath, path))
        return std::string(outFlag) + " " + echo(outPath) + " is the file of " + flag + "; the report would overwrite it";
    if (!o.logFile.empty() && same(o.logFile, path))
      return "--log-file " + echo(o.logFile) + " is the file of " + flag + "; the log would be written into it";
  }
  return "";
}

}  // namespace

// The order of the checks matters: each later one relies on what the earlier ones settled, and the
// first failure returns 2 with its message. `o` may be partly filled by then, so a caller uses it
// only after -1.
int parseCommandLine(int argc, const char* const* argv, AppOptions& o, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Say It Right: a conversation quiz game. Without --headless it opens a window."};
  cli.set_version_flag("--version", versionLine());
  cli.add_flag("--headless", o.headless, "No window and no sound device; frames advance 1/fps s of game time");
  cli.add_option("--script", o.script,
                 "The driver script (one command a line); - reads standard input. Without --headless it plays in the window");
  auto* prefsOpt = cli.add_option("--prefs", o.prefs, "The preference store file (created if absent)");
  cli.add_option("--data", o.dataDir, "The game data folder")->check(CLI::ExistingDirectory);
  cli.add_option("--build", o.build, "The scene list to start: main, interview, single-scene");
  cli.add_option("--services", o.servicesFile, "JSON replacing the publisher services' settings")->check(CLI::ExistingFile);
  // Numbers are read here rather than by the flag library, which would clamp them silently.
  std::string seed, fps;
  auto* seedOpt = cli.add_option("--seed", seed, "Seeds the engine's random source (0 to 18446744073709551615)");
  auto* fpsOpt = cli.add_option("--fps", fps, "Headless frames per second of game time (1 to 1000)");
  cli.add_option("--scene", o.scene, "Open this scene of the build first");
  cli.add_option("--platform", o.platform, "The platform the app services report")
      ->check(CLI::IsMember({"android", "ios", "desktop"}));
  cli.add_option("--locale", o.locale, "The device culture, e.g. tr-TR");
  std::string screen;
  cli.add_option("--screen", screen, "Screen size in pixels the app services report (WxH)");
  cli.add_option("--junit", o.junit, "Write a JUnit XML report of the run's expectations");
  cli.add_option("--screenshot-on-fail", o.screenshotOnFail, "Write DIR/line-N.png when an expectation fails");
  cli.add_option("--report-json", o.reportJson, "Write a JSON result of the run: its commands, checks, timings and pictures");
  cli.add_option("--report-html", o.reportHtml, "Write a self-contained HTML report of the run, pictures included");
  cli.add_flag("--update-snapshots", o.updateSnapshots, "expect screenshot writes the golden pictures instead of comparing");
  cli.add_flag("--watch", o.watch, "In the window: reload scenes, templates, content and the level table as their files change (F5: by hand)");
  cli.add_option("--record", o.record, "In the window: write what the player does as a driver script that replays it headless");
  bool verboseSet = false, quietSet = false;
  auto* verbose = cli.add_flag("-v,--verbose", verboseSet, "In a window: the terminal shows every log line, not only faults");
  auto* quiet = cli.add_flag("-q,--quiet", quietSet, "In a window: the terminal shows no log line (the log file keeps them)");
  // Giving both is a parse error, so at most one of the two verbosity assignments after the parse
  // takes effect.
  verbose->excludes(quiet);
  cli.add_option("--log-file", o.logFile,
                 "Append the log here (default in a window: the state folder's sayitright.log; headless: none)");
  try {
    // Help and version arrive as exceptions derived from ParseError, so their handlers must stand
    // before the general one, or --help would end with status 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    out << cli.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "sayitright: " << e.what() << "\n(run sayitright --help for the flags)\n";
    return 2;
  }
  if (verboseSet) o.verbosity = Verbosity::Verbose;
  if (quietSet) o.verbosity = Verbosity::Quiet;
  // An empty value is most often an unset variable in a CI line; falling back to the player's
  // own store would write into it.
  if (*prefsOpt && o.prefs.empty()) {
    err << "sayitright: --prefs: the path is empty; give a file, or leave the flag out to use the player's own store\n";
    return 2;
  }
  std::string problem = emptyValue(cli);
  // The seed stays unset unless the flag is given, so a chosen seed of 0 differs from no seed. A
  // failed read still stores 0 here, but the problem ends the parse before anyone uses it.
  if (problem.empty() && *seedOpt) {
    std::uint64_t v = 0;
    problem = parseWhole("--seed", seed, 0, UINT64_MAX, v);
    o.seed = v;
  }
  if (problem.empty() && *fpsOpt) {
    std::uint64_t v = 0;
    problem = parseWhole("--fps", fps, 1, 1000, v);
    o.fps = static_cast<int>(v);
  }
  if (problem.empty() && *cli.get_option("--screen")) problem = parseScreen(screen, o.screenWidth, o.screenHeight);
  if (!problem.empty()) {
    err << "sayitright: " << problem << "\n";
    return 2;
  }
  // Runs before the checks on flags that conflict, and touches no file: it only compares paths.
  problem = overwritesAnInput(o);
  if (!problem.empty()) {
    err << "sayitright: " << problem << "\n";
    return 2;
  }
  if (!o.record.empty() && (o.headless || !o.script.empty())) {
    err << "sayitright: --record writes down a player in the window; it takes no " << (o.headless ? "--headless" : "--script") << "\n";
    return 2;
  }
  // --watch with --script is allowed, since the script then plays in a window; only a headless run
  // or a recording rules it out.
  if (o.watch && (o.headless || !o.record.empty())) {
    err << "sayitright: --watch reloads the data in the window; it takes no "
        << (o.headless ? "--headless" : "--record (a replay must meet the data its recording met)") << "\n";
    return 2;
  }
  if (o.headless && o.script.empty()) {
    err << "sayitright: --headless needs --script FILE (or --script - for standard input)\n";
    return 2;
  }
  // scripted() is also true for --record, so a recorded session refuses -v and -q like a script
  // does.
  if (o.scripted() && o.verbosity != Verbosity::Normal) {
    err << "sayitright: " << (verboseSet ? "-v" : "-q")
        << " sets what a window run prints; " << (o.headless ? "headless" : "with a script")
        << ", every log line is in the stream (--log-file keeps a copy)\n";
    return 2;
  }
  // The search happens only without --data, whose folder the flag library has already found to
  // exist. The message lists the places tried, and lists none where the binary's path could not be
  // read.
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  if (o.dataDir.empty()) {
    err << "sayitright: no game data beside the binary (looked in";
    for (const std::string& dir : dataDirCandidates()) err << " " << dir;
    err << "); give --data DIR\n";
    return 2;
  }
  // A pipe serves as well as a file (`--script <(make-script)`); a folder does not.
  if (o.script.empty() || o.script == "-") return -1;
  std::error_code ec;
  // status() follows links and does not open the file, so a named pipe is not disturbed by the
  // check. Existence and not being a folder are all that is settled here; the script may still
  // turn out unreadable.
  const fs::file_status script = fs::status(o.script, ec);
  if (!fs::exists(script)) {
    err << "sayitright: --script: no such file: " << echo(o.script) << "\n";
    return 2;
  }
  if (fs::is_directory(script)) {
    err << "sayitright: --script: " << echo(o.script) << " is a folder, not a script\n";
    return 2;
  }
  return -1;
}

}  // namespace app
