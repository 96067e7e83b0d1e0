// The real binary's exit statuses and messages: 0 to the end or quit, 1 for a failed expect,
// 2 for a bad command line, script line or address, and never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "DriverFixture.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string temp(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return drivertest::processTempFolder() + "driver-bin-" + info->name() + "-" + name;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the game binary with `args` (shell words) and, when given, a script file of `script`,
// on a fresh store unless `store` names one.
Outcome run(const std::string& args, const std::string* script = nullptr, const std::string& env = "",
            const std::string& store = "") {
  const std::string out = temp("out"), err = temp("err"), prefs = store.empty() ? temp("prefs.db") : store;
  if (store.empty()) std::remove(prefs.c_str());
  std::string cmd = env + " '" SIR_GAME_BINARY "' " + args;
  if (script) {
    const std::string file = temp("script.txt");
    std::ofstream(file, std::ios::binary) << *script;
    cmd += " --headless --build DriverTest --data '" SIR_TEST_DIR "/../data' --prefs '" + prefs + "' --script '" + file + "'";
  }
  cmd += " >'" + out + "' 2>'" + err + "' </dev/null";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// A script on the DriverTest scene, the status it ends with and a part of what it prints.
struct ScriptCase {
  std::string script;
  int status;
  std::string message;
};

void expectOutcomes(const std::vector<ScriptCase>& cases) {
  for (const auto& c : cases) {
    Outcome r = run("", &c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.out + r.err, c.message)) << c.script << "\n" << r.out << r.err;
  }
}

TEST(BinaryExitStatus, CommandLines) {
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"--version", 0, "sayitright "},
      {"--help", 0, "--screenshot-on-fail"},
      {"--bogus", 2, "--bogus"},
      {"--headless", 2, "--headless needs --script"},
      {"--headless --script /no/such/file.txt", 2, "no such file: /no/such/file.txt"},
      {"--headless --script - --fps 0", 2, "sayitright: --fps: a whole number from 1 to 1000, got \"0\"\n"},
      {"--headless --script - --fps x", 2, "--fps"},
      {"--headless --script - --seed -3", 2, "--seed"},
      {"--headless --script - --platform web", 2, "--platform"},
      // An unset variable in a CI line must not fall back to the player's own store.
      {"--headless --script - --prefs ''", 2, "--prefs: the path is empty"},
      {"--headless --script - --prefs \"$NO_SUCH_VARIABLE\"", 2, "--prefs: the path is empty"},
      {"--headless --script - --screen 10x", 2, "--screen"},
      {"--headless --script - --data /no/such/dir", 2, "--data"},
      {"--headless --script - --data '" SIR_TEST_DIR "/../data' --build nosuch --prefs " + temp("x.db"), 2, "--build: build nosuch"},
      {"--headless --script - --data '" SIR_TEST_DIR "/../data' --build DriverTest --scene Nope --prefs " + temp("x.db"), 2,
       "--scene Nope: not in build DriverTest (its scenes: DriverTest, DriverTestNext)"},
      {"--headless --script - --record " + temp("rec.txt"), 2, "--record writes down a player in the window; it takes no --headless"},
      {"--script - --record " + temp("rec.txt"), 2, "--record writes down a player in the window; it takes no --script"},
      {"--headless --script - --report-json ''", 2, "--report-json: the value is empty"},
      {"--headless --script - --watch", 2, "--watch reloads the data in the window; it takes no --headless"},
      {"--watch --record " + temp("rec.txt"), 2, "it takes no --record (a replay must meet the data its recording met)"},
      {"--headless --script - --prefs " + temp("x.db") + " --report-html " + temp("x.db"), 2,
       "--report-html " + temp("x.db") + " is the file of --prefs; the report would overwrite it"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_TRUE(has(r.out + r.err, c.message)) << c.args << "\n" << r.out << r.err;
  }
  Outcome noDisplay = run("--data '" SIR_TEST_DIR "/../data'", nullptr, "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(noDisplay.status, 1);
  EXPECT_TRUE(has(noDisplay.err, "--headless")) << noDisplay.err;
}

TEST(BinaryExitStatus, Scripts) {
  expectOutcomes({
      {"frames 3\nexpect time 0.033\n", 0, "@0.000 scene DriverTest"},
      {"quit\nthis is no command\n", 0, ""},
      {"frames 1\nexpect text Canvas/Title \"Bye\"\nframes 1\n", 1, "expect failed (line 2): got \"Hello, \\\"driver\\\"\", want \"Bye\""},
      {"frames 1\njump 3\n", 2, "script.txt:2: unknown command \"jump\""},
      {"frames\n", 2, ":1: frames takes 1 argument, got 0 (usage: frames N)"},
      {"frames 1 2\n", 2, "frames takes 1 argument, got 2"},
      {"frames 99999999999999999999999\n", 2, "frames: N must be a whole number from 0 to 10000000"},
      {"wait 1e308\n", 2, "wait: S must be a number"},
      {"wait nan\n", 2, "wait: S must be a number"},
      {"tap Canvas/Ply\n", 2, "address Canvas/Ply names nothing: Canvas has no child \"Ply\"; nearest: Play"},
      {"tap Canvas/List/Item\n", 2, "Canvas/List has 2 objects named \"Item\" (#0 and #1)"},
      {"text \"open\n", 2, "unterminated quote"},
      {"tap Canvas/\xFF\xFE\n", 2, ":1: the line is not UTF-8 text"},
      {"expect text Canvas/Title\n", 2, "expected text ADDR VALUE"},
      {"setpref int Coins 4294967296\n", 2, "setpref int: VALUE must be a whole number"},
      {"frames 1\nscreenshot /dev/null/shot.png\n", 2, "screenshot /dev/null/shot.png: cannot write"},
      {"ads rewarded maybe\n", 2, "ads: expected ads rewarded ready|unready|earn|decline"},
  });
}

TEST(BinaryExitStatus, StandardInputScript) {
  const std::string script = temp("stdin.txt");
  std::ofstream(script) << "frames 1\nscene\n";
  const std::string out = temp("out");
  const std::string cmd = "'" SIR_GAME_BINARY "' --headless --script - --build DriverTest --data '" SIR_TEST_DIR
                          "/../data' --prefs '" + temp("prefs.db") + "' <'" + script + "' >'" + out + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 0) << slurp(out);
  EXPECT_TRUE(has(slurp(out), "scene = DriverTest")) << slurp(out);
}

TEST(BinaryRobustness, AMillionLinesStreamThrough) {
  std::string script;
  script.reserve(8'000'000);
  for (int i = 0; i < 1'000'000; ++i) script += i % 2 ? "mark\n" : "# note\n";
  script += "expect count \"scene\" 0\nexpect seen \"scene DriverTest\"\n";
  const auto t0 = std::chrono::steady_clock::now();
  Outcome r = run("", &script);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_LT(seconds, 30.0);
}

TEST(BinaryRobustness, GarbageNeverCrashes) {
  // Each is a bad line: a clear message and status 2, never a signal.
  const std::string lines[] = {
      "\"", "[", "{", "]", "expect", "expect seen", "expect count \"x\" -1", "waitfor", "waitfor 1",
      "waitfor -1 seen \"x\"", "get", "get Text.", "get .text", "get Text.text[", "get Text.text[99999999999]",
      "set", "set Text", "call", "call .", "call Text.", "press", "press .x", "tap", "tap \"\"", "tap /",
      "tap Canvas/#", "tap Canvas/#-1", "tap ..", "tree a b", "pref int", "pref bool X", "setpref x y z",
      "key", "app fly", "restart now", std::string(5000, 'x'), "text Canvas/Title/" "\"\\u0000\"",
      "expect text Canvas/Title \"\\ud800\"", "set Text#9999999999.text 1", "count", "count Nope",
  };
  for (const std::string& line : lines) {
    const std::string script = line + "\n";
    Outcome r = run("", &script);
    EXPECT_EQ(r.status, 2) << line << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.err, "script.txt:1: ")) << line << "\n" << r.err;
  }
}

// Hostile flags: each fails with exit 2 and a message naming the flag, never a clamp, a crash
// or a quiet default.
TEST(BinaryHostileInput, FlagsAreRefusedByName) {
  const std::string deep = temp("deep.json"), huge = temp("huge.json");
  std::ofstream(deep) << "{\"x\":" << std::string(200000, '[') << std::string(200000, ']') << "}";
  std::ofstream(huge) << "{\n  \"loadDelay\": 1e400\n}\n";
  const std::string dataBuild = "--headless --script - --data '" SIR_TEST_DIR "/../data' --build DriverTest --prefs " + temp("x.db");
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--headless --script - --seed 18446744073709551616", "--seed: a whole number from 0 to 18446744073709551615, got \"18446744073709551616\""},
      {"--headless --script - --seed 99999999999999999999999", "--seed: a whole number from 0 to 18446744073709551615"},
      {"--headless --script - --seed -1", "--seed: a whole number from 0 to 18446744073709551615, got \"-1\""},
      {"--headless --script - --seed 12ab", "--seed: a whole number from 0 to 18446744073709551615, got \"12ab\""},
      {"--headless --script - --fps 4294967356", "--fps: a whole number from 1 to 1000"},
      {"--headless --script - --screen ' 100x200'", "--screen: WIDTHxHEIGHT"},
      {"--headless --script - --seed ''", "--seed: the value is empty"},
      {"--headless --script - --scene ''", "--scene: the value is empty"},
      {"--headless --script - --junit ''", "--junit: the value is empty"},
      {"--headless --script - --locale ''", "--locale: the value is empty"},
      {"--headless --script - --screenshot-on-fail ''", "--screenshot-on-fail: the value is empty"},
      {"--headless --script '" SIR_TEST_DIR "'", "--script: " SIR_TEST_DIR " is a folder, not a script"},
      {dataBuild + " --services '" + huge + "'", "--services " + huge + ": line 2, at /loadDelay: number overflow parsing '1e400'"},
      {dataBuild + " --services '" + deep + "'", "--services " + deep + ": line 1: nested deeper than 256 levels"},
      {dataBuild + " --services /dev/zero", "--services /dev/zero: larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << c.args << "\n" << r.out << r.err;
  }
  // Numbers are read in decimal: a leading 0 is no octal (010 frames a second is ten, not eight).
  const std::string script = "frames 2\nexpect time 0.1\n";
  EXPECT_EQ(run("--fps 010", &script).status, 0);
}

// Hostile script lines: a byte order mark is skipped; control characters in what a message
// echoes are shown, never hidden or obeyed; a file name never stops short at a NUL.
TEST(BinaryHostileInput, ScriptLinesShowWhatTheyHold) {
  const std::string shot = temp("shot");
  std::remove(shot.c_str());
  const ScriptCase cases[] = {
      {"\xEF\xBB\xBF" "frames 1\nexpect scene DriverTest\n", 0, ""},
      {"\xEF\xBB\xBF" "frames 1\r\nexpect scene DriverTest\r\n", 0, ""},
      {std::string("frames 1\0\n", 10), 2, "frames: N must be a whole number from 0 to 10000000, got 1\\x00"},
      {std::string("fr\0ames 1\n", 10), 2, "unknown command \"fr\\x00ames\""},
      {std::string("tap Canvas/Pl\0ay\n", 17), 2, "Canvas has no child \"Pl\\x00ay\""},
      {"tap Canvas/Pl\x1b[2Jay\n", 2, "Canvas has no child \"Pl\\x1b[2Jay\""},
      {"tap \"Canvas\xEF\xBB\xBF\"/Play\n", 2, "no root \"Canvas\\ufeff\""},
      {"frames 1\nscreenshot \"" + shot + "\\u0000.png\"\n", 2, "screenshot: a file name holds no control characters, got " + shot + "\\x00.png"},
  };
  for (const auto& c : cases) {
    Outcome r = run("", &c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.out << r.err;
    EXPECT_TRUE(has(r.out + r.err, c.message)) << c.script << "\n" << r.out << r.err;
    EXPECT_EQ(r.err.find('\0'), std::string::npos) << c.script;
  }
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST(BinaryHostileInput, ALongAddressIsEchoedOnceAndShortened) {
  const std::string name(3000, 'a');
  const std::string script = "tap Canvas/" + name + "\n";
  Outcome r = run("", &script);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "address of 3007 bytes names nothing: Canvas has no child \"" + std::string(200, 'a') + "\xE2\x80\xA6\"")) << r.err;
  EXPECT_LT(r.err.size(), 600u) << r.err;
}

// A script from a pipe (`--script <(make-script)`, `--script /dev/stdin`) is read like a file.
TEST(BinaryHostileInput, AScriptFromAPipeIsRead) {
  const std::string out = temp("out");
  const std::string cmd = "printf 'frames 1\\nscene\\n' | '" SIR_GAME_BINARY "' --headless --script /dev/stdin --build DriverTest --data '" SIR_TEST_DIR
                          "/../data' --prefs '" + temp("prefs.db") + "' >'" + out + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 0) << slurp(out);
  EXPECT_TRUE(has(slurp(out), "scene = DriverTest")) << slurp(out);
}

// A data folder that is the real one but for services/FILE, which holds `text`.
std::string dataWithServicesFile(const std::string& file, const std::string& text) {
  namespace fs = std::filesystem;
  const fs::path data = temp("data-" + file), real = SIR_TEST_DIR "/../data";
  fs::remove_all(data);
  fs::create_directories(data / "services");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "services") fs::create_directory_symlink(e.path(), data / e.path().filename());
  for (const auto& e : fs::directory_iterator(real / "services"))
    if (e.path().filename() != file) fs::create_symlink(e.path(), data / "services" / e.path().filename());
  std::ofstream(data / "services" / file) << text;
  return data.string();
}

// Settings of the wrong type or out of range are reported as the game starts, naming the file
// and the key; a chat link of the wrong type is told at load, and a tap on the chat button then
// logs the same instead of failing inside the button.
TEST(BinaryHostileInput, SettingsFaultsNameTheFileAndTheKey) {
  const std::string script = temp("settings.txt");
  std::ofstream(script) << "services loaded now\nframes 2\nmark\npress Controller.OnChatWithUs\nframes 1\n";
  const std::string flags = "--headless --scene Level1 --prefs '" + temp("settings.db") + "' --script '" + script + "'";

  const std::string noConfigLink = temp("no-config-link.json");
  std::ofstream(noConfigLink) << "{\"config\": {\"chatLink\": null}}";
  const std::string chatData = dataWithServicesFile("settings.json", "{\"chatLink\": 5}\n");
  Outcome r = run(flags + " --data '" + chatData + "' --services '" + noConfigLink + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string said = "log engine error: chat link: " + chatData + "/services/settings.json: \"chatLink\" is a text (an https: link), not number 5";
  EXPECT_TRUE(has(r.out, "@0.000 " + said)) << r.out;  // as the level loads
  EXPECT_TRUE(has(r.out, "@0.033 " + said)) << r.out;  // and the tap says the same
  EXPECT_FALSE(has(r.out, "exception")) << r.out;

  const std::string badConfigLink = temp("bad-config-link.json");
  std::ofstream(badConfigLink) << "{\"config\": {\"chatLink\": [\"https://x\"]}}";
  r = run(flags + " --data '" SIR_TEST_DIR "/../data' --services '" + badConfigLink + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, badConfigLink + ", key \"config\": game configuration: \"chatLink\" is a text (an https: link), not array")) << r.out;

  const std::string hugeData = dataWithServicesFile("services.json", "{\n  \"loadDelay\": 1e400\n}\n");
  r = run(flags + " --data '" + hugeData + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.out, "services: data " + hugeData + "/services/services.json: line 2, at /loadDelay: number overflow parsing '1e400'; using the built-in settings")) << r.out;
}

TEST(BinaryReport, JUnitFileAndScreenshotDirectory) {
  const std::string junit = temp("report.xml");
  std::remove(junit.c_str());
  const std::string script = "expect scene DriverTest\nexpect scene Other\n";
  Outcome r = run("--junit '" + junit + "' --screenshot-on-fail '" + temp("shots") + "'", &script);
  EXPECT_EQ(r.status, 1);
  const std::string xml = slurp(junit);
  EXPECT_TRUE(has(xml, "tests=\"2\" failures=\"1\"")) << xml;
  EXPECT_TRUE(has(xml, "expect failed (line 2): got DriverTest, want Other")) << xml;
  // The failing expectation left its frame where the flag said.
  EXPECT_TRUE(std::filesystem::exists(temp("shots") + "/line-2.png")) << r.err;
}

// Scripts that scale: blocks and named values, selectors by label and at any depth, and each
// fault named by its own file and line.
TEST(BinaryScripts, BlocksNamesAndSelectors) {
  expectOutcomes({
      // A query's value as it prints, put back into later lines.
      {"let P = position Canvas/Play\nexpect position label=Play ${P}\nlet W = Canvas/Play\nexpect exists ${W} 1\n", 0, ""},
      // A label selector names the button it sits on, and the tap presses it.
      {"frames 1\ntap label=Play\nframes 1\nexpect seen \"trigger Canvas/Girl Blink set\"\n", 0, ""},
      {"expect exists label=\"Bold and red\" 1\nexpect text **/Coins \"100\"\nexpect text Canvas/**/Other third\n", 0, ""},
      {"text **/Item\n", 2, "address **/Item is ambiguous: 2 of object named \"Item\" in the scene (Canvas/List/Item and Canvas/List/Item)"},
      {"tap Canvas/**/label=Nope\n", 2, ":1: address Canvas/**/label=Nope names nothing: no label showing \"Nope\" below Canvas"},
      {"for N in 1 2 3\n  frames ${N}\nend\nexpect time 0.083\n", 0, ""},
      {"repeat 2\n  repeat 3\n    frames 1\n  end\nend\nexpect time 0.083\n", 0, ""},
      {"for K V in a 1 b 2\n  setpref int K${K} ${V}\nend\nexpect pref int Ka 1\nexpect pref int Kb 2\n", 0, ""},
      {"for N from 3 to 1\n  setpref int Last ${N}\nend\nexpect pref int Last 1\n", 0, ""},
      {"frames 1\nrepeat 2\n  frames 1\n", 2, ":2: repeat: the block has no end"},
      {"frames 1\nend\n", 2, ":2: end without a repeat or for above it"},
      {"let A = 1\nframes ${B}\n", 2, ":2: ${B} has no value (set it with let; set: A)"},
      {"for A B in 1 2 3\nend\n", 2, ":1: for: 3 values do not make rows of 2"},
      {"let 1x = 3\n", 2, ":1: let: 1x is no name"},
      {"repeat 1\n  frames 1\n  frames 1 2\nend\n", 2, ":3: frames takes 1 argument, got 2"},
      {"repeat 2\n  frames 1\n  expect time 0\nend\n", 1, "expect failed (line 3): got 0.017, want 0"},
  });
}

// An included file is read beside the file that includes it; its faults name it, its line and
// the line that included it.
TEST(BinaryScripts, IncludedFilesNameTheirOwnLines) {
  namespace fs = std::filesystem;
  const fs::path lib = fs::path(temp("lib"));
  fs::create_directories(lib);
  std::ofstream(lib / "setup.txt") << "# shared\nsetpref int Coins 7\n";
  std::ofstream(lib / "bad.txt") << "frames 1\njump\n";
  std::ofstream(lib / "check.txt") << "expect pref int Coins 8\n";
  std::ofstream(lib / "self.txt") << "include self.txt\n";
  const std::string dir = lib.filename().string();
  expectOutcomes({
      {"include " + dir + "/setup.txt\nexpect pref int Coins 7\n", 0, ""},
      {"frames 1\ninclude " + dir + "/bad.txt\n", 2,
       "script " + (lib / "bad.txt").string() + ":2: (included from " + temp("script.txt") + ":2) unknown command \"jump\""},
      {"include " + dir + "/setup.txt\ninclude " + dir + "/check.txt\n", 1,
       "expect failed (line 1 of " + (lib / "check.txt").string() + "): got 7, want 8"},
      {"include " + dir + "/self.txt\n", 2, "include: files include each other more than 16 deep"},
      {"include " + dir + "/none.txt\n", 2, ":1: include: cannot read " + (lib / "none.txt").string()},
  });
}

// A golden check: a missing golden fails and shows the frame; --update-snapshots makes it; the
// same frame passes; a changed label fails with the actual and the difference pictures beside
// the golden, unless its box is ignored; a golden that does not read stops the run.
TEST(BinaryGolden, MismatchesShowWhereAndUpdatesRewrite) {
  namespace fs = std::filesystem;
  const std::string golden = temp("golden.png");
  const std::string actual = temp("golden.actual.png"), diff = temp("golden.diff.png");
  for (const auto& f : {golden, actual, diff}) std::remove(f.c_str());
  const std::string check = "frames 1\nexpect screenshot " + golden + "\n";
  Outcome r = run("", &check);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "which does not exist (run with --update-snapshots to make it)")) << r.out;
  EXPECT_TRUE(fs::exists(actual));

  r = run("--update-snapshots", &check);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "snapshot " + golden + " written")) << r.out;
  EXPECT_FALSE(fs::exists(actual)) << "a stale picture stays beside the golden";
  r = run("", &check);
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  const std::string changed = "set Canvas/Title Text.text \"Something else\"\nframes 1\nexpect screenshot " + golden;
  const std::string changedScript = changed + "\n";
  r = run("", &changedScript);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "expect failed (line 3): got ")) << r.out;
  EXPECT_TRUE(has(r.out, "(tolerance 8), want none; see " + actual + " and " + diff)) << r.out;
  EXPECT_TRUE(fs::exists(actual) && fs::exists(diff));
  for (const char* ignored : {" ignore Canvas/Title\n", " 8 ignore 0,0,1080,1920\n"}) {
    const std::string script = changed + ignored;
    r = run("", &script);
    EXPECT_EQ(r.status, 0) << script << r.out << r.err;
  }
  // A large enough tolerance lets the change pass too.
  const std::string tolerant = changed + " 255\n";
  EXPECT_EQ(run("", &tolerant).status, 0);

  std::ofstream(golden, std::ios::binary | std::ios::trunc) << "not a picture";
  r = run("", &check);
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_TRUE(has(r.err, ":2: expect screenshot: cannot read " + golden)) << r.err;
  const std::string bad = "expect screenshot " + golden + " 8 ignore\n";
  r = run("", &bad);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "expected expect screenshot FILE.png [TOLERANCE] [ignore ADDR|X,Y,W,H]...")) << r.err;
}

// The JSON result and the HTML page: every line with its result and times, the failure text,
// and the pictures (embedded in the page, so it travels alone).
TEST(BinaryReport, JsonResultAndHtmlPage) {
  const std::string json = temp("run.json"), html = temp("run.html"), shot = temp("shot.png");
  const std::string script = "frames 2\nscreenshot " + shot + "\nexpect scene DriverTest\nlet S = scene\nexpect scene Other\n";
  Outcome r = run("--report-json '" + json + "' --report-html '" + html + "'", &script);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const auto j = nlohmann::json::parse(slurp(json));
  EXPECT_EQ(j["status"], 1);
  EXPECT_EQ(j["checks"], 2);
  EXPECT_EQ(j["failures"], 1);
  ASSERT_EQ(j["steps"].size(), 5u) << j.dump(2);
  EXPECT_EQ(j["steps"][0]["command"], "frames 2");
  EXPECT_DOUBLE_EQ(j["steps"][0]["gameEnd"].get<double>(), 0.017);
  EXPECT_EQ(j["steps"][1]["pictures"][0], shot);
  EXPECT_EQ(j["steps"][2]["result"], "pass");
  EXPECT_EQ(j["steps"][4]["result"], "fail");
  EXPECT_EQ(j["steps"][4]["message"], "expect failed (line 5): got DriverTest, want Other");
  const std::string page = slurp(html);
  EXPECT_TRUE(has(page, "failed</h1>")) << page.substr(0, 400);
  EXPECT_TRUE(has(page, "expect failed (line 5): got DriverTest, want Other"));
  EXPECT_TRUE(has(page, "src=\"data:image/png;base64,iVBORw0KGgo")) << "the screenshot is embedded";

  // A bad line is an error step; a report path that cannot be written fails before the run.
  const std::string badLine = "frames 1\njump\n";
  r = run("--report-json '" + json + "'", &badLine);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(nlohmann::json::parse(slurp(json))["steps"][1]["result"], "error");
  r = run("--report-html /dev/null/page.html", &badLine);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "--report-html: cannot")) << r.err;
  EXPECT_FALSE(has(r.out, "scene DriverTest")) << "the run started without its report";
}

// A report's folder is made; a report that cannot be written fails the run before it starts,
// whatever the script would do; a bad line's bytes show in the report as in the message.
TEST(BinaryReport, ReportFoldersAreMadeAndUnwritablePathsFailTheRun) {
  namespace fs = std::filesystem;
  const std::string folder = temp("reports");
  fs::remove_all(folder);
  const std::string script = std::string("expect scene DriverTest\nframes 1\0\n", 34);
  Outcome r = run("--junit '" + folder + "/ci/run.xml'", &script);
  EXPECT_EQ(r.status, 2) << r.err;
  const std::string xml = slurp(folder + "/ci/run.xml");
  EXPECT_TRUE(has(xml, "tests=\"2\" failures=\"0\" errors=\"1\"")) << xml;
  EXPECT_TRUE(has(xml, "got 1\\x00")) << xml;

  const std::string passes = "expect scene DriverTest\n";
  struct Case {
    std::string flag, message;
  } cases[] = {
      {"--junit '" + temp("script.txt") + "'", "is the file of --script; the report would overwrite it"},
      {"--junit '" + temp("prefs.db") + "'", "is the file of --prefs; the report would overwrite it"},
      {"--junit /proc/no/run.xml", "--junit: cannot make the folder /proc/no"},
      {"--junit '" + folder + "'", "--junit: cannot write " + folder + ": Is a directory"},
      {"--screenshot-on-fail /proc/no", "--screenshot-on-fail: cannot make the folder /proc/no"},
  };
  for (const auto& c : cases) {
    r = run(c.flag, &passes);
    EXPECT_EQ(r.status, 2) << c.flag << "\n" << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << c.flag << "\n" << r.err;
    EXPECT_FALSE(has(r.out, "scene DriverTest")) << c.flag;  // nothing ran
  }
  EXPECT_EQ(slurp(temp("script.txt")), passes);  // the script that was named as the report is intact
}

// A window that cannot be shown is refused in one line with status 1, never a run where nobody
// sees it (SDL would go on to its offscreen driver and spin a core); SDL_VIDEODRIVER set on
// purpose is taken as it is, also with no DISPLAY. Each run is bounded so a spin fails the test.
TEST(BinaryWindow, ADisplayThatDoesNotAnswerIsNoDisplayButAChosenDriverIsHonoured) {
  int free = 77;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
  const std::string display = ":" + std::to_string(free);
  const std::string data = "--data '" SIR_TEST_DIR "/../data' --prefs '" + temp("prefs.db") + "'";
  // The system libraries SDL's video drivers load (D-Bus) keep allocations to the end, which the
  // sanitizers' leak check would report; the game's own are checked by the headless runs.
  const std::string config = " XDG_CONFIG_HOME='" + temp("config") + "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
  struct Case {
    std::string env, why;
  } refused[] = {
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER" + config + "DISPLAY=" + display, "(nothing answers at DISPLAY=" + display + ")"},
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u DISPLAY" + config, "(DISPLAY and WAYLAND_DISPLAY are unset)"},
  };
  for (const auto& c : refused) {
    const Outcome r = run(data, nullptr, c.env + " timeout 60");
    EXPECT_EQ(r.status, 1) << c.env << "\n" << r.err;
    EXPECT_EQ(r.err, "sayitright: cannot show a window " + c.why + "; run with --headless --script FILE\n") << c.env;
  }
  const std::string script = temp("script.txt");
  std::ofstream(script) << "frames 2\nscene\n";
  for (const std::string& env : {"env -u WAYLAND_DISPLAY" + config + "DISPLAY=" + display, "env -u WAYLAND_DISPLAY -u DISPLAY" + config}) {
    const Outcome r = run(data + " --build DriverTest --script '" + script + "'", nullptr,
                          env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 60");
    EXPECT_EQ(r.status, 0) << env << "\n" << r.err;
    EXPECT_TRUE(has(r.out, "scene = DriverTest")) << env << "\n" << r.out << r.err;
  }
}

// ---- the store under faults, through the binary ------------------------------------------------

// A fresh store folder for this test, with a store the game itself wrote: 500 coins.
std::string storeWithCoins() {
  const std::string folder = temp("store");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string prefs = folder + "/prefs.db";
  const std::string script = "setpref int Money 500\nquit\n";
  Outcome r = run("", &script, "", prefs);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return prefs;
}

int damagedFilesBeside(const std::string& prefs) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(prefs).parent_path())) {
    n += e.path().filename().string().find(".damaged-") != std::string::npos;
  }
  return n;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers' runtime takes the descriptors the store would get: the starved runs stop
// before the store, and the others open it whole. The store's own test starves it in any build.
constexpr bool kStoreIsStarvedAtSomeLimit = false;
#else
constexpr bool kStoreIsStarvedAtSomeLimit = true;
#endif

TEST(BinaryStore, FewFileDescriptorsNeverCostProgress) {
  const std::string prefs = storeWithCoins();
  const std::string script = "pref int Money\nquit\n";
  // From none left for the store to enough: whatever fails, the file stays where it is. The
  // limit is set by a shell of its own, after the outer one has made the redirections.
  int starved = 0;
  for (int limit = 4; limit <= 12; ++limit) {
    const std::string ulimit = "sh -c 'ulimit -n " + std::to_string(limit) + " && exec \"$0\" \"$@\"'";
    Outcome r = run("", &script, ulimit, prefs);
    starved += has(r.out, prefs) && (has(r.out, "is open read-only") || has(r.out, "cannot open"));
    EXPECT_FALSE(has(r.out + r.err, "damaged")) << "ulimit -n " << limit << "\n" << r.out << r.err;
    EXPECT_EQ(damagedFilesBeside(prefs), 0) << "ulimit -n " << limit;
  }
  if (kStoreIsStarvedAtSomeLimit) {
    EXPECT_GT(starved, 0) << "no limit starved the store: the test shows nothing";
  }
  Outcome r = run("", &script, "", prefs);
  EXPECT_TRUE(has(r.out, "pref Money = 500")) << r.out << r.err;
}

TEST(BinaryStore, OneCopyAtATimeAndAKilledCopyFreesTheStore) {
  const std::string prefs = storeWithCoins();
  // The first copy reads its script from a pipe that stays open, so it holds the store.
  int script[2];
  ASSERT_EQ(pipe(script), 0);
  const std::string holderOut = temp("holder-out");
  std::remove(holderOut.c_str());  // a line left by an earlier run must not be taken for this one's
  const pid_t holder = fork();
  if (holder == 0) {
    dup2(script[0], 0);
    const int out = ::open(holderOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    ::close(script[1]);
    const std::string data = SIR_TEST_DIR "/../data";
    execl(SIR_GAME_BINARY, SIR_GAME_BINARY, "--headless", "--script", "-", "--build", "DriverTest", "--data",
          data.c_str(), "--prefs", prefs.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(script[0]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!has(slurp(holderOut), "prefs: opened") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(has(slurp(holderOut), "prefs: opened")) << slurp(holderOut);

  const std::string spend = "setpref int Money 1\nquit\n";
  Outcome second = run("", &spend, "", prefs);
  EXPECT_EQ(second.status, 2) << second.out << second.err << "\nthe first copy:\n" << slurp(holderOut);
  EXPECT_TRUE(has(second.err, "the game is already running: its store " + prefs + " is in use by another copy (process " +
                                  std::to_string(holder) + ")"))
      << second.err;

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ::close(script[1]);
  const std::string look = "pref int Money\nquit\n";
  Outcome third = run("", &look, "", prefs);
  EXPECT_EQ(third.status, 0) << third.out << third.err;
  EXPECT_TRUE(has(third.out, "pref Money = 500")) << "the second copy wrote, or the kill left a lock\n" << third.out;
}

// -v and -q set what a window's terminal shows; headless they would mean nothing and are refused,
// as are a log file that is one of the run's other files and an empty or unwritable one.
TEST(BinaryLog, LogFlagsAreRefusedWhereTheyCannotWork) {
  const std::string prefs = temp("log-prefs.db"), report = temp("log-report.xml");
  const std::string headless = "--headless --script - --data '" SIR_TEST_DIR "/../data' --build DriverTest ";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"-v -q", "--quiet"},
      {headless + "-v", "-v sets what a window run prints; headless, every log line is in the stream"},
      {headless + "--quiet", "-q sets what a window run prints"},
      {headless + "--log-file ''", "--log-file: the value is empty"},
      {headless + "--prefs '" + prefs + "' --log-file '" + prefs + "'", "is the file of --prefs; the log would be written into it"},
      {headless + "--junit '" + report + "' --log-file '" + report + "'", "is the file of --junit"},
      {headless + "--prefs '" + prefs + "' --log-file /proc/no/game.log", "--log-file: cannot open /proc/no/game.log: "},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_TRUE(has(r.err, c.message)) << c.args << "\n" << r.out << r.err;
  }
}

// A headless --log-file holds every line of the stream's log, in order, with the same words:
// the game's own lines exactly as the driver prints them. A second run appends after its own
// start line; the stamps are game time, so a run's file repeats.
TEST(BinaryLog, AHeadlessLogFileHoldsTheStreamsLogLinesWordForWord) {
  namespace fs = std::filesystem;
  const std::string log = temp("run.log");
  fs::remove(log);
  const std::string script = temp("level1.txt"), services = temp("bad-services.json");
  std::ofstream(script) << "services loaded now\nwaitfor 2 scene Level1\nframes 2\nquit\n";
  std::ofstream(services) << "{\"loadDelay\": \"soon\"}";
  const std::string flags = "--headless --data '" SIR_TEST_DIR "/../data' --prefs '" + temp("level1.db") +
                            "' --script '" + script + "' --log-file '" + log + "'";
  Outcome r = run(flags + " --services '" + services + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  run(flags);

  std::vector<std::string> streamed, logged;
  std::istringstream out(r.out);
  for (std::string line; std::getline(out, line);) {
    const auto at = line.find(" log ");
    if (line.starts_with("@") && at != std::string::npos) streamed.push_back(line.substr(at + 5));
  }
  std::istringstream file(slurp(log));
  int starts = 0;
  for (std::string line; std::getline(file, line);) {
    ASSERT_GT(line.size(), 25u) << line;
    EXPECT_TRUE(line.starts_with("2024-01-01T00:00:")) << line;  // game time, from 2024
    if (line.substr(25).starts_with("start: sayitright ")) ++starts;
    else if (starts == 1) logged.push_back(line.substr(25));
  }
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(logged, streamed);
  for (const char* line : {"error: Player the scenes: Level1 Level index: 1", "error: Attempt: level_attempts_1"})
    EXPECT_TRUE(std::find(logged.begin(), logged.end(), line) != logged.end()) << line << "\n" << slurp(log);
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) {
    return l.starts_with("engine error: services ") && l.ends_with("\"loadDelay\" has the wrong type (string); using the default");
  })) << slurp(log);
  EXPECT_EQ(fs::status(log).permissions(), fs::perms(0600));
}

// A window run (SDL's offscreen driver, ended by SIGTERM as a desktop session ends it): by
// default its terminal shows only faults, -v every line, -q none; the log file in the state
// folder has every line either way, the game's own exactly as the driver's stream has them.
TEST(BinaryLog, AWindowRunsTerminalShowsFaultsAndItsLogFileEverything) {
  namespace fs = std::filesystem;
  const fs::path home = temp("window-home");
  const std::string services = temp("window-services.json");
  std::ofstream(services) << "{\"loadDelay\": \"soon\", \"loaded\": \"now\"}";
  const std::string fault = services + ": \"loadDelay\" has the wrong type (string); using the default";
  struct Case {
    std::string flag;
    bool faults, diagnostics;
  } cases[] = {{"", true, false}, {"-v", true, true}, {"-q", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path log = home / "state" / "sayitright" / "sayitright.log";
    // Until the first level has started, then a SIGTERM, as a session's end sends. Under the
    // sanitizers the window's system libraries (D-Bus, fontconfig, SDL's loaded drivers) keep
    // allocations to the end, which the leak check would report; headless runs check the game's.
    const std::string cmd =
        "cd '" + home.string() + "' && env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy DISPLAY=:0 HOME='" +
        home.string() + "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_CONFIG_HOME='" +
        (home / "config").string() + "' '" SIR_GAME_BINARY "' " + c.flag + " --data '" SIR_TEST_DIR
        "/../data' --prefs '" + (home / "p.db").string() + "' --services '" + services +
        "' >out.txt 2>err.txt & pid=$!; for i in $(seq 300); do grep -q 'Attempt: ' '" + log.string() +
        "' 2>/dev/null && break; sleep 0.1; done; kill -TERM $pid; wait $pid";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp((home / "err.txt").string());
    const std::string terminal = slurp((home / "err.txt").string()), file = slurp(log.string());
    EXPECT_EQ(has(terminal, "engine error: services ") && has(terminal, fault), c.faults) << terminal;
    EXPECT_EQ(has(terminal, "error: Attempt: level_attempts_1\n"), c.diagnostics) << terminal;
    EXPECT_EQ(has(terminal, "info: "), c.diagnostics) << terminal;
    EXPECT_TRUE(has(file, " error: Player the scenes: Level1 Level index: 1\n")) << file;
    EXPECT_TRUE(has(file, " error: Attempt: level_attempts_1\n")) << file;
    EXPECT_TRUE(has(file, " engine error: services ") && has(file, fault)) << file;
    EXPECT_EQ(fs::status(log).permissions(), fs::perms(0600));
  }
  fs::remove_all(home);
}

}  // namespace
