// The real binary on a damaged copy of the data folder: a directory or a FIFO where a data file
// should be, a level scene that cannot be loaded. Each ends in a named error and a scene on
// screen, never a crash, a hang or a blank screen (every run has a time limit).
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A copy of the game's data folder for one test, to be damaged, and a store beside it.
class DataFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs of other checkouts on this machine out of each other's way.
    std::string name = std::string("datafaults-") + std::to_string(::getpid()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::path(::testing::TempDir()) / name;
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(SIR_DATA_DIR_FOR_TESTS, data(), fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path data() const { return dir_ / "data"; }
  fs::path prefs() const { return dir_ / "prefs.db"; }

  // Puts a directory or a FIFO where the data file `rel` was.
  void replace(const std::string& rel, char kind) {
    const fs::path p = data() / rel;
    fs::remove(p);
    if (kind == 'd') fs::create_directory(p);
    else ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p;
  }

  struct Outcome {
    int status = -1;
    std::string out;
  };
  // One launch of the game on the copy, headless, at most 30 s (status 124: it hung).
  Outcome launch(const std::string& script) {
    const fs::path file = dir_ / "script.txt", out = dir_ / "out.txt";
    std::ofstream(file) << script;
    const std::string cmd = "timeout 30 '" SIR_GAME_BINARY "' --headless --data '" + data().string() + "' --prefs '" +
                            prefs().string() + "' --script '" + file.string() + "' >'" + out.string() + "' 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), slurp(out)};
  }

  fs::path dir_;
};

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// What the player meets, for a directory or a FIFO in place of each kind of data file: the game
// goes on (the first level, or the end scene when the level itself cannot be built, as without
// its controller, its template or the English texts every language falls back to) and the log
// names the file.
TEST_F(DataFaults, ADirectoryOrAFifoInPlaceOfAFileIsNamedAndPlayGoesOn) {
  struct Case {
    std::string file;
    char kind;  // 'd' a directory, 'f' a FIFO
    std::string scene;
    std::string message;
  } cases[] = {
      {"services/services.json", 'd', "Level1", "services: data DATA/services/services.json: a directory where a file should be; using the built-in settings"},
      {"services/services.json", 'f', "Level1", "DATA/services/services.json: a named pipe (FIFO) where a file should be"},
      {"content/en.json", 'f', "EndGame", "data DATA/content/en.json: a named pipe (FIFO) where a file should be"},
      {"content/fr.json", 'd', "Level1", "data DATA/content/fr.json: a directory where a file should be"},
      {"sprites/girl_idle.svg", 'd', "Level1", "sprite girl_idle: DATA/sprites/girl_idle.svg: a directory where a file should be"},
      {"sounds/tap.wav", 'f', "Level1", "clip tap: DATA/sounds/tap.wav: a named pipe (FIFO) where a file should be"},
      {"anim/Girl.json", 'd', "EndGame", "field controller: animator controller \"Girl\" cannot be loaded: data DATA/anim/Girl.json: a directory"},
      {"templates/LevelTemplate.json", 'f', "EndGame", "DATA/templates/LevelTemplate.json: a named pipe (FIFO) where a file should be"},
      {"scenes/levels/Level1.json", 'd', "EndGame", "scene data DATA/scenes/levels/Level1.json: a directory where a file should be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.kind == 'd' ? " as a directory" : " as a FIFO"));
    SetUp();
    replace(c.file, c.kind);
    // In French, so that a translation is read too.
    const Outcome r = launch("setpref int CurrentLanguage 6\nservices loaded now\nwaitfor 5 scene " + c.scene + "\nframes 30\nexpect scene " + c.scene + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 4000);
    std::string message = c.message;
    message.replace(message.find("DATA"), 4, data().string());
    EXPECT_TRUE(has(r.out, message)) << message << "\n" << r.out.substr(0, 4000);
  }
}

// A level scene that cannot be parsed, met as a player meets it: the level is reached, then the
// game is started again. Both launches open the end scene (the level is treated as a missing
// one) instead of a blank boot screen, and the stored position stays on that level, so a
// repaired data folder opens it again.
TEST_F(DataFaults, ABrokenLevelSceneOpensTheEndSceneAtEveryLaunch) {
  std::ofstream(data() / "scenes/levels/Level5.json", std::ios::trunc) << "{\"template\": \"LevelTemplate\", ";
  const std::string endScene =
      "waitfor 5 scene EndGame\nwait 3\nexpect scene EndGame\nexpect active Canvas/Card 1\n"
      "expect unseen \"scene Level5\"\nquit\n";
  const Outcome first = launch("services level 5\n" + endScene);
  EXPECT_EQ(first.status, 0) << first.out.substr(0, 4000);
  for (const Outcome& r : {first, launch(endScene)}) {
    EXPECT_TRUE(has(r.out, "log error: Player the scenes: Level5 Level index: 5")) << r.out.substr(0, 4000);
    EXPECT_TRUE(has(r.out, "log engine error: scene data " + (data() / "scenes/levels/Level5.json").string() +
                               ": line 1, at /template: parse error"))
        << r.out.substr(0, 4000);
    EXPECT_TRUE(has(r.out, "log error: The game end")) << r.out.substr(0, 4000);
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 4000);
  }
  // Repaired, the same store opens level 5.
  fs::copy_file(SIR_DATA_DIR_FOR_TESTS "/scenes/levels/Level5.json", data() / "scenes/levels/Level5.json",
                fs::copy_options::overwrite_existing);
  const Outcome repaired = launch("waitfor 5 scene Level5\nquit\n");
  EXPECT_EQ(repaired.status, 0) << repaired.out.substr(0, 4000);
}

}  // namespace
