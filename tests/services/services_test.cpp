// The publisher services' settings under bad and odd values: the level sequence file's entries,
// where `levelsFile` may point, and the tracking file's place and size. The sequence faults a new
// user meets (an empty sequence, `--scene Level20`) run through the binary in
// tests/scenarios/boot/empty_sequence.txt and tests/scenarios/level/scene_flag_level20.txt.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../fuzz/Entries.h"
#include "../support/ScopedEnv.h"
#include "engine/core/Log.h"
#include "platform/BridgeObjects.h"
#include "services/LevelSequence.h"
#include "services/TrackingManager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A fresh folder under the test's temporary directory.
fs::path tempDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // One folder per process: runs in other checkouts must not share the stores.
  const fs::path p = fs::path(::testing::TempDir()) /
                     ("services-" + std::to_string(::getpid()) + "-" + std::string(info->name()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LevelSequenceFile, EntriesOutOfRangeAreNamedAndAnEmptyListIsASequence) {
  struct Case {
    const char* what;
    const char* text;
    std::string error;  // "" : accepted
    std::size_t levels = 0;
  } cases[] = {
      {"empty", R"({"levels": []})", "", 0},
      {"one level", R"({"levels": [{"scene": "Level3", "index": 3}]})", "", 1},
      {"index 0", R"({"levels": [{"scene": "Level3", "index": 0}]})",
       "levels.json: levels[0]: \"index\" 0 and \"number\" 0, allowed 1 or more"},
      {"index below 0", R"({"levels": [{"scene": "Level1", "index": 1}, {"scene": "Level3", "index": -3, "number": 2}]})",
       "levels.json: levels[1]: \"index\" -3 and \"number\" 2, allowed 1 or more"},
      {"number 0", R"({"levels": [{"scene": "Level3", "index": 3, "number": 0}]})",
       "levels[0]: \"index\" 3 and \"number\" 0, allowed 1 or more"},
      {"number as text", R"({"levels": [{"scene": "Level3", "index": 3, "number": "3"}]})",
       "levels[0]: needs \"scene\" (text) and \"index\" (integer), and \"number\" (integer) if given"},
      {"no list", R"({"levels": {}})", "levels.json: expected a list \"levels\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<game::LevelEntry> levels;
    std::string error;
    const bool ok = game::LevelSequence::parse(json::parse(c.text), "levels.json", levels, error);
    EXPECT_EQ(ok, c.error.empty()) << error;
    if (ok) {
      EXPECT_EQ(levels.size(), c.levels);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// "levelsFile" names a file inside the data folder, as "$data" directives do: a path that leaves
// it is refused with the setting and the path, and the built-in sequence plays.
TEST(ServicesSettingsFile, LevelsFileStaysInsideTheDataFolder) {
  const fs::path outside = tempDir("outside") / "two.json";
  std::ofstream(outside) << R"({"levels": [{"scene": "Level5", "index": 5}, {"scene": "Level6", "index": 6}]})";
  fuzzentry::Scratch scratch({"services"});
  const std::string inside = R"({"levels": [{"scene": "Level7", "index": 7}]})";
  scratch.write("services/one.json", reinterpret_cast<const std::uint8_t*>(inside.data()), inside.size());
  struct Case {
    std::string file;
    std::size_t levels;
    bool refused;
  } cases[] = {
      {outside.string(), 39, true},
      {"/etc/passwd", 39, true},
      {"../services/one.json", 39, true},
      {"services/../../x.json", 39, true},
      {"services/one.json", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fuzzentry::GameRuntime g(scratch.dir());
    engine::RingLogSink ring(256);
    g.rt.log.addSink(&ring);
    g.services.settings = {{"levelsFile", c.file}};
    g.services.sourceFile = "settings.json";
    game::ensureServices(*g.rt.world);
    auto* app = g.rt.world->findObjectOfType<game::GameApplication>();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->sequence().levels().size(), c.levels);
    EXPECT_EQ(ring.contains("services settings.json: \"levelsFile\" " + json(c.file).dump() +
                            " is not a path inside the data folder; playing the built-in sequence"),
              c.refused);
    g.rt.log.removeSink(&ring);
  }
}

struct Tracking {
  explicit Tracking(const fs::path& file) {
    g.services.trackingFile = file.string();
    game::ensureServices(*g.rt.world);
    manager = g.rt.world->findObjectOfType<game::TrackingManager>();
  }
  fuzzentry::GameRuntime g{fuzzentry::realDataDir()};
  game::TrackingManager* manager = nullptr;
};

// The file is capped at 1 MiB: the line that would pass it moves the file to FILE.1 first, and a
// second turn replaces that, so the two never hold much more than 2 MiB however long one plays.
TEST(TrackingFile, IsCappedAndKeepsOneOldFile) {
  const fs::path file = tempDir("cap") / "tracking.jsonl";
  const fs::path old = file.string() + ".1";
  const long cap = game::TrackingManager::kMaxFileBytes;
  std::ofstream(file) << std::string(static_cast<std::size_t>(cap - 1000), 'x') << "\n";  // an earlier run's events
  {
    Tracking t(file);
    ASSERT_NE(t.manager, nullptr);
    std::uintmax_t before = 0;
    int sent = 0;
    while (!fs::exists(old) && sent < 100) {
      before = fs::file_size(file);
      t.manager->SendEvent("level_attempts_" + std::to_string(++sent), "Level1");
    }
    ASSERT_TRUE(fs::exists(old));
    EXPECT_GT(sent, 1) << "lines that fit are appended to the earlier run's file";
    EXPECT_EQ(fs::file_size(old), before) << "the full file moved as it was";
    EXPECT_LE(before, static_cast<std::uintmax_t>(cap));
    EXPECT_GT(before + slurp(file).size(), static_cast<std::uintmax_t>(cap)) << "it moved only when the line did not fit";
    EXPECT_NE(slurp(file).find("level_attempts_" + std::to_string(sent) + "\""), std::string::npos);
    EXPECT_EQ(slurp(file).find("xxx"), std::string::npos);
    // Play on for more than two files' worth.
    for (int i = 0; fs::file_size(file) < static_cast<std::uintmax_t>(cap / 2) || i < 12000; ++i)
      t.manager->SendEvent("level_attempts_" + std::to_string(i), "Level" + std::to_string(i % 39 + 1));
  }
  EXPECT_LE(fs::file_size(file), static_cast<std::uintmax_t>(cap));
  EXPECT_LE(fs::file_size(old), static_cast<std::uintmax_t>(cap));
  EXPECT_GT(fs::file_size(old), static_cast<std::uintmax_t>(cap - 1000)) << "the old file is a full one";
  EXPECT_EQ(slurp(old).find("xxx"), std::string::npos) << "the second turn replaced the first old file";
  EXPECT_FALSE(fs::exists(file.string() + ".2"));
  // Every line of both files is a whole event.
  for (const fs::path& p : {old, file}) {
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) EXPECT_TRUE(json::accept(line)) << p << ": " << line.substr(0, 80);
  }
}

TEST(TrackingFile, DefaultsToTheStateFolder) {
  const fs::path home = tempDir("home");
  ScopedEnv h("HOME", home.string());
  {
    ScopedEnv x("XDG_STATE_HOME", (home / "state").string());
    EXPECT_EQ(game::TrackingManager::defaultFile(), (home / "state" / "sayitright" / "tracking.jsonl").string());
    EXPECT_TRUE(fs::is_directory(home / "state" / "sayitright"));
  }
  {
    ScopedEnv x("XDG_STATE_HOME", "relative/state");  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(game::TrackingManager::defaultFile(), (home / ".local" / "state" / "sayitright" / "tracking.jsonl").string());
  }
}

// Through the binary: the player's own store keeps its tracking file in the state folder, and a
// store named with --prefs keeps it beside itself, writing nothing into the home folder.
TEST(TrackingFile, TheBinaryWritesItBesideANamedStoreAndInTheStateFolderOtherwise) {
  const fs::path home = tempDir("home"), runs = tempDir("runs");
  const std::string script = (runs / "script.txt").string();
  std::ofstream(script) << "services loaded now\nwaitfor 2 scene Level1\nframes 2\nquit\n";
  auto play = [&](const std::string& prefs) {
    const std::string cmd = "env -u XDG_STATE_HOME -u XDG_DATA_HOME HOME='" + home.string() + "' '" SIR_GAME_BINARY
                            "' --headless --data '" SIR_TEST_DIR "/../data' --script '" + script + "'" + prefs +
                            " >'" + (runs / "out.txt").string() + "' 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  ASSERT_EQ(play(" --prefs '" + (runs / "a.db").string() + "'"), 0) << slurp(runs / "out.txt");
  EXPECT_NE(slurp(runs / "a.tracking.jsonl").find("level_attempts_1"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(home)) << "a run on a named store writes nothing into the home folder";

  EXPECT_EQ(fs::status(runs / "a.tracking.jsonl").permissions(), fs::perms(0600)) << "it holds the advertising ids";

  ASSERT_EQ(play(""), 0) << slurp(runs / "out.txt");
  EXPECT_NE(slurp(home / ".local" / "state" / "sayitright" / "tracking.jsonl").find("level_attempts_1"), std::string::npos);
  EXPECT_EQ(fs::status(home / ".local" / "state" / "sayitright" / "tracking.jsonl").permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(home / ".local" / "state" / "sayitright").permissions(), fs::perms(0700));
  EXPECT_TRUE(fs::exists(home / ".local" / "share" / "sayitright" / "prefs.db"));
  EXPECT_FALSE(fs::exists(home / ".local" / "share" / "sayitright" / "prefs.tracking.jsonl"));
}

// A level scene named on the command line that the sequence does not hold is a bad command line.
TEST(SceneFlag, ALevelTheSequenceDoesNotHoldIsRefused) {
  const fs::path runs = tempDir("runs");
  std::ofstream(runs / "one.json") << R"({"levels": [{"scene": "Level3", "index": 3}]})";
  std::ofstream(runs / "empty.json") << R"({"levels": []})";
  struct Case {
    std::string services;
    std::string scene;
    int status;
    std::string message;
  } cases[] = {
      // As docs/cli.md shows it.
      {SIR_TEST_DIR "/scenarios/boot/one_level.json", "Level20", 2,
       "sayitright: --scene Level20: the level sequence has no level in that scene (its levels: Level1)"},
      {"empty.json", "Level1", 2, "sayitright: --scene Level1: the level sequence has no level in that scene (its levels: none)"},
      {"one.json", "Level3", 0, ""},
      {"one.json", "EndGame", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const std::string cmd = "printf 'frames 1\\nquit\\n' | '" SIR_GAME_BINARY "' --headless --script - --data '" SIR_TEST_DIR
                            "/../data' --prefs '" + (runs / "p.db").string() + "' --services '" +
                            (runs / c.services).string() + "' --scene " + c.scene + " >'" + (runs / "out.txt").string() +
                            "' 2>&1";
    fs::remove(runs / "p.db");
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << slurp(runs / "out.txt");
    if (!c.message.empty()) {
      EXPECT_NE(slurp(runs / "out.txt").find(c.message), std::string::npos) << slurp(runs / "out.txt");
    }
  }
}

}  // namespace
