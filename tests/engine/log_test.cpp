// The engine log's levels as each sink writes them, the player's log file (stamped, capped,
// private, and never a reason to stop), and the private files and folders the game keeps.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/ScopedEnv.h"
#include "engine/Runtime.h"
#include "engine/core/CappedFile.h"
#include "engine/core/Log.h"
#include "engine/core/UserFolders.h"

namespace fs = std::filesystem;
using engine::FileLogSink;
using engine::Log;
using engine::LogLevel;
using engine::RingLogSink;
using engine::StderrLogSink;

namespace {

fs::path freshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("sir-log-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

fs::perms modeOf(const fs::path& p) { return fs::status(p).permissions(); }

// One line of each level, as the game's code writes them.
void writeOneOfEach(Log& log) {
  log.info("services loaded");
  log.gameError("Attempt: level_attempts_1");
  log.error("prefs: cannot open /x/prefs.db");
}

}  // namespace

// The game's own lines keep the words its rules give them everywhere; a fault reads
// "engine error" in the stream, in the log file and on the terminal.
TEST(LogLevels, EverySinkTellsTheGamesLinesFromFaults) {
  engine::Runtime rt(SIR_DATA_DIR_FOR_TESTS);
  std::vector<std::string> stream;
  const int id = rt.stream.subscribe([&](std::string_view line) { stream.emplace_back(line); });
  rt.forwardLogToStream();
  writeOneOfEach(rt.log);
  rt.stream.unsubscribe(id);
  EXPECT_EQ(stream, (std::vector<std::string>{"log info: services loaded", "log error: Attempt: level_attempts_1",
                                               "log engine error: prefs: cannot open /x/prefs.db"}));

  const fs::path dir = freshDir("levels");
  Log log;
  {
    FileLogSink file(log, (dir / "game.log").string(), [] { return engine::Clock::kGameEpochMs + 4517; });
    std::string error;
    ASSERT_TRUE(file.open("start: test", error)) << error;
    log.addSink(&file);
    writeOneOfEach(log);
    log.removeSink(&file);
  }
  EXPECT_EQ(linesOf(dir / "game.log"),
            (std::vector<std::string>{"2024-01-01T00:00:04.517Z start: test",
                                      "2024-01-01T00:00:04.517Z info: services loaded",
                                      "2024-01-01T00:00:04.517Z error: Attempt: level_attempts_1",
                                      "2024-01-01T00:00:04.517Z engine error: prefs: cannot open /x/prefs.db"}));

  struct Case {
    StderrLogSink::Shows shows;
    std::string printed;
  } cases[] = {
      {StderrLogSink::Shows::Nothing, ""},
      {StderrLogSink::Shows::Faults, "engine error: prefs: cannot open /x/prefs.db\n"},
      {StderrLogSink::Shows::Everything,
       "info: services loaded\nerror: Attempt: level_attempts_1\nengine error: prefs: cannot open /x/prefs.db\n"},
  };
  for (const Case& c : cases) {
    StderrLogSink terminal(c.shows);
    Log quiet;
    quiet.addSink(&terminal);
    ::testing::internal::CaptureStderr();
    writeOneOfEach(quiet);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << static_cast<int>(c.shows);
  }
  fs::remove_all(dir);
}

// A log that is never cleared must not fill the disk: at 1 MiB the file moves to .1, .1 to .2,
// .2 to .3, and the oldest goes; the file is the owner's only, also when an older one was not.
TEST(LogFile, IsCappedKeepingThreeOlderFilesAndIsPrivate) {
  const fs::path dir = freshDir("cap");
  const fs::path file = dir / "game.log";
  std::ofstream(file) << "an earlier run\n";
  fs::permissions(file, fs::perms(0644));
  Log log;
  {
    FileLogSink sink(log, file.string(), [] { return engine::Clock::kGameEpochMs; });
    std::string error;
    ASSERT_TRUE(sink.open("start: test", error)) << error;
    EXPECT_EQ(modeOf(file), fs::perms(0600));
    log.addSink(&sink);
    const std::string filler(1000, 'x');
    for (int i = 0; i < 5000; ++i) log.info(std::to_string(i) + " " + filler);  // about 4.8 MiB
    log.removeSink(&sink);
  }
  EXPECT_FALSE(fs::exists(dir / "game.log.4"));
  int last = -1;  // line numbers rise by one from the oldest file kept to the current one
  for (const char* name : {"game.log.3", "game.log.2", "game.log.1", "game.log"}) {
    const fs::path p = dir / name;
    ASSERT_TRUE(fs::exists(p)) << name;
    EXPECT_LE(fs::file_size(p), static_cast<std::uintmax_t>(FileLogSink::kMaxBytes)) << name;
    EXPECT_EQ(modeOf(p), fs::perms(0600)) << name;
    for (const std::string& line : linesOf(p)) {
      const std::size_t at = line.find("info: ");
      ASSERT_NE(at, std::string::npos) << name << ": " << line.substr(0, 60);
      const int n = std::stoi(line.substr(at + 6));
      if (last >= 0) {
        EXPECT_EQ(n, last + 1) << name;
      }
      last = n;
    }
  }
  EXPECT_EQ(last, 4999);
  EXPECT_EQ(linesOf(dir / "game.log.3").front().find("an earlier run"), std::string::npos) << "the oldest went";
  fs::remove_all(dir);
}

// A log file that cannot be had is a reason given at open; one that stops taking lines (here a
// file size limit, which binds root too) is reported once, as an engine error, to the other
// sinks, and the log goes on there.
TEST(LogFile, AFileThatCannotBeWrittenIsReportedOnceAndTheLogGoesOn) {
  const fs::path dir = freshDir("fail");
  Log log;
  RingLogSink ring;
  log.addSink(&ring);
  {
    FileLogSink nowhere(log, (dir / "no-folder" / "game.log").string(), [] { return 0; });
    std::string error;
    EXPECT_FALSE(nowhere.open("start: test", error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  }
  const fs::path file = dir / "game.log";
  FileLogSink sink(log, file.string(), [] { return 0; });
  std::string error;
  ASSERT_TRUE(sink.open("start: test", error)) << error;
  log.addSink(&sink);

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  for (int i = 0; i < 200; ++i) log.info("line " + std::to_string(i) + " of a run that goes on");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  log.removeSink(&sink);
  log.removeSink(&ring);

  int reports = 0;
  for (const auto& line : ring.lines())
    if (line.text.find("log file " + file.string()) != std::string::npos) {
      ++reports;
      EXPECT_EQ(line.level, LogLevel::Error);
      EXPECT_NE(line.text.find("the log goes on without it"), std::string::npos) << line.text;
    }
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(ring.contains("line 199 of a run that goes on"));
  EXPECT_LE(fs::file_size(file), 4096u);
  fs::remove_all(dir);
}

// The game's folders are made 0700 and an older, wider one is narrowed; folders above them that
// exist are not touched. A FIFO in a file's place is refused at once rather than waited on.
TEST(PrivateFiles, FoldersAre0700AndFilesAre0600) {
  const fs::path home = freshDir("home");
  fs::permissions(home, fs::perms(0755));
  ScopedEnv state("XDG_STATE_HOME", (home / "new" / "state").string());
  EXPECT_EQ(engine::userFolder("XDG_STATE_HOME", ".local/state"), (home / "new" / "state" / "sayitright").string());
  for (const fs::path& p : {home / "new", home / "new" / "state", home / "new" / "state" / "sayitright"})
    EXPECT_EQ(modeOf(p), fs::perms(0700)) << p;
  EXPECT_EQ(modeOf(home), fs::perms(0755));

  fs::create_directories(home / "old" / "sayitright");
  fs::permissions(home / "old" / "sayitright", fs::perms(0755));
  {
    ScopedEnv older("XDG_STATE_HOME", (home / "old").string());
    engine::userFolder("XDG_STATE_HOME", ".local/state");
  }
  EXPECT_EQ(modeOf(home / "old" / "sayitright"), fs::perms(0700));

  engine::CappedFile fresh((home / "fresh.jsonl").string(), 1 << 20, 1);
  EXPECT_EQ(fresh.open(), "");
  EXPECT_EQ(modeOf(home / "fresh.jsonl"), fs::perms(0600));
  ASSERT_EQ(mkfifo((home / "fifo").c_str(), 0600), 0);
  engine::CappedFile fifo((home / "fifo").string(), 1 << 20, 1);
  EXPECT_NE(fifo.open(), "");
  EXPECT_FALSE(fifo.isOpen());
  fs::remove_all(home);
}
