#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/AppOptions.h"

#ifndef SIR_VERSION
#define SIR_VERSION "0.0.0"
#endif

namespace app {

namespace fs = std::filesystem;

std::vector<std::string> dataDirCandidates() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  return {(bin / ".." / "share" / "games" / "sayitright").lexically_normal().string(), (bin / "data").string()};
}

std::string defaultDataDir() {
  std::error_code ec;
  for (const std::string& dir : dataDirCandidates())
    if (fs::is_directory(fs::path(dir) / "builds", ec)) return fs::weakly_canonical(dir, ec).string();
  return "";
}

namespace {

// "1080x1920" -> width and height; "" on success, else what is wrong.
std::string parseScreen(const std::string& s, int& w, int& h) {
  const auto x = s.find('x');
  const std::string bad = "--screen: expected WIDTHxHEIGHT such as 1080x1920, got \"" + s + "\"";
  if (x == std::string::npos) return bad;
  try {
    std::size_t used = 0;
    const std::string ws = s.substr(0, x), hs = s.substr(x + 1);
    w = std::stoi(ws, &used);
    if (used != ws.size()) return bad;
    h = std::stoi(hs, &used);
    if (used != hs.size()) return bad;
  } catch (const std::exception&) {
    return bad;
  }
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return "--screen: width and height go from 1 to 16384, got " + s;
  return "";
}

}  // namespace

int parseCommandLine(int argc, const char* const* argv, AppOptions& o, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Say It Right: a conversation quiz game. Without --headless it opens a window."};
  cli.set_version_flag("--version", std::string("sayitright ") + SIR_VERSION);
  cli.add_flag("--headless", o.headless, "No window and no sound device; frames advance 1/fps s of game time");
  cli.add_option("--script", o.script, "The driver script (one command a line); - reads standard input");
  cli.add_option("--prefs", o.prefs, "The preference store file (created if absent)");
  cli.add_option("--data", o.dataDir, "The game data folder")->check(CLI::ExistingDirectory);
  cli.add_option("--build", o.build, "The scene list to start: main, interview, single-scene");
  cli.add_option("--services", o.servicesFile, "JSON replacing the publisher services' settings")->check(CLI::ExistingFile);
  std::uint64_t seed = 0;
  auto* seedOpt = cli.add_option("--seed", seed, "Seeds the engine's random source")->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", o.fps, "Headless frames per second of game time")->check(CLI::Range(1, 1000));
  cli.add_option("--scene", o.scene, "Open this scene of the build first");
  cli.add_option("--platform", o.platform, "The platform the app services report")
      ->check(CLI::IsMember({"android", "ios", "desktop"}));
  cli.add_option("--locale", o.locale, "The device culture, e.g. tr-TR");
  std::string screen;
  cli.add_option("--screen", screen, "Screen size in pixels the app services report (WxH)");
  cli.add_option("--junit", o.junit, "Write a JUnit XML report of the run's expectations");
  cli.add_option("--screenshot-on-fail", o.screenshotOnFail, "Write DIR/line-N.png when an expectation fails");
  try {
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
  if (*seedOpt) o.seed = seed;
  if (!screen.empty()) {
    const std::string problem = parseScreen(screen, o.screenWidth, o.screenHeight);
    if (!problem.empty()) {
      err << "sayitright: " << problem << "\n";
      return 2;
    }
  }
  if (o.headless && o.script.empty()) {
    err << "sayitright: --headless needs --script FILE (or --script - for standard input)\n";
    return 2;
  }
  if (!o.script.empty() && o.script != "-" && !fs::is_regular_file(o.script)) {
    err << "sayitright: --script: no such file: " << o.script << "\n";
    return 2;
  }
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  if (o.dataDir.empty()) {
    err << "sayitright: no game data beside the binary (looked in";
    for (const std::string& dir : dataDirCandidates()) err << " " << dir;
    err << "); give --data DIR\n";
    return 2;
  }
  return -1;
}

}  // namespace app
