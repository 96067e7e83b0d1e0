// Same script, same seed, same run: the binary plays a stretch of the game twice with one --seed
// (tests/app/seeded_run.txt) and everything it leaves is compared byte for byte: its standard
// output and error, every file it writes (the tracking file wherever it lives) and the store's
// contents. Time stamps, ad impressions, ids and every random pick must repeat.
#include <gtest/gtest.h>

#include "app/App.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isStoreFile(const fs::path& p) {
  const std::string name = p.filename().string();
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (name.size() > std::strlen(suffix) && name.ends_with(suffix)) return true;
  return slurp(p).starts_with(std::string("SQLite format 3\0", 16));
}

// Every table of the store, its schema and its rows in a stable order, as text. The file's own
// bytes are not compared: SQLite salts its write-ahead log at random.
std::string dumpStore(const fs::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open " + path.string();
  }
  auto rows = [db](const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::vector<std::string>{"bad query " + sql};
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        row += std::string(i ? " | " : "") + (text ? text : "NULL");
      }
      out.push_back(row);
    }
    sqlite3_finalize(st);
    return out;
  };
  std::string dump;
  for (const std::string& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    auto content = rows("SELECT * FROM \"" + table + "\"");
    std::sort(content.begin(), content.end());
    dump += "table " + table + "\n";
    for (const std::string& row : content) dump += "  " + row + "\n";
  }
  sqlite3_close(db);
  return dump;
}

// One folder per process: other checkouts may run this test on the machine at the same time.
fs::path runFolder() { return fs::path(::testing::TempDir()) / ("seeded-run-" + std::to_string(getpid())); }

// What one run leaves: "stdout", "stderr", "store" and each other file by its path in the run's
// folder. The folder is the same for both runs, so paths printed in the output match too.
std::map<std::string, std::string> playOnce(const std::string& seed,
                                            const std::string& script = SIR_TEST_DIR "/app/seeded_run.txt") {
  const fs::path root = runFolder();
  const fs::path home = root / "home";
  fs::remove_all(root);
  fs::create_directories(home);
  const fs::path out = root.string() + ".out", err = root.string() + ".err";
  const std::string cmd = "env HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() +
                          "' XDG_STATE_HOME='" + (home / "state").string() + "' XDG_CONFIG_HOME='" +
                          (home / "config").string() + "' XDG_CACHE_HOME='" + (home / "cache").string() +
                          "' '" SIR_GAME_BINARY "' --headless --seed " + seed +
                          " --data '" SIR_DATA_DIR_FOR_TESTS "' --prefs '" + (root / "prefs.db").string() +
                          "' --services '" SIR_TEST_DIR "/scenarios/classic_pacing.json' --script '" + script + "' >'" + out.string() + "' 2>'" +
                          err.string() + "' </dev/null";
  const int raw = std::system(cmd.c_str());
  std::map<std::string, std::string> left;
  left["status"] = std::to_string(WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw));
  left["stdout"] = slurp(out);
  left["stderr"] = slurp(err);
  left["store"] = dumpStore(root / "prefs.db");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || isStoreFile(entry.path())) continue;
    // The store's lock file holds its owner's process id, which no seed decides.
    if (entry.path().extension() == ".lock") {
      left[fs::relative(entry.path(), root).string()] = "(a lock)";
      continue;
    }
    left[fs::relative(entry.path(), root).string()] = slurp(entry.path());
  }
  return left;
}

// "" when equal; else the first line that differs, with both versions.
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(ia, la)), moreB = static_cast<bool>(std::getline(ib, lb));
    if (!moreA && !moreB) return "they differ only in the last line's end";
    if (moreA != moreB || la != lb)
      return "line " + std::to_string(line) + ":\n  first run:  " + (moreA ? la : "(ended)") +
             "\n  second run: " + (moreB ? lb : "(ended)");
  }
}

TEST(SeededRun, TwoRunsOfOneScriptWithOneSeedLeaveTheSameBytes) {
  struct Cleanup {  // also when a check below gives up early
    ~Cleanup() {
      for (const char* end : {"", ".out", ".err"}) fs::remove_all(runFolder().string() + end);
    }
  } cleanup;
  const auto first = playOnce("42");
  const auto second = playOnce("42");
  ASSERT_EQ(first.at("status"), "0") << first.at("stdout") << first.at("stderr");

  // The run did what it is there for, so the comparison below compares something.
  const std::string& out = first.at("stdout");
  for (const char* seen : {"scene Level4", "impression adUnitId=", "ad rewarded earned", "sound ", "event "})
    EXPECT_NE(out.find(seen), std::string::npos) << seen;
  EXPECT_NE(first.at("store").find("Money"), std::string::npos) << first.at("store");  // the script checks 500
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const auto& kv) {
    return kv.second.find("\"impression\"") != std::string::npos && kv.second.find("\"ts\"") != std::string::npos;
  })) << "no tracking file with impressions was written";

  std::vector<std::string> names, namesAgain;
  for (const auto& kv : first) names.push_back(kv.first);
  for (const auto& kv : second) namesAgain.push_back(kv.first);
  ASSERT_EQ(names, namesAgain) << "the runs left different files";
  for (const auto& [name, bytes] : first)
    if (const std::string diff = firstDifference(bytes, second.at(name)); !diff.empty())
      ADD_FAILURE() << name << " differs at " << diff;

  // The seed is what they share: another one draws other ads' revenues too.
  const auto revenues = [](const std::string& out) {
    std::string list;
    for (std::size_t at = out.find(" revenue="); at != std::string::npos; at = out.find(" revenue=", at + 1))
      list += out.substr(at, out.find(' ', at + 1) - at);
    return list;
  };
  const auto other = playOnce("43");
  EXPECT_EQ(other.at("status"), "0");
  EXPECT_NE(revenues(other.at("stdout")), revenues(first.at("stdout")));
}

// No accessibility choice changes an outcome: with each one on, the same stretch of play prints
// the same lines at the same times (but for the captions' and the voice's own lines), draws the
// same random picks and leaves the same store but for the choice itself.
TEST(SeededRun, AccessibilityChoicesChangeNoOutcome) {
  const std::string script = runFolder().string() + ".script";
  struct Cleanup {
    std::string script;
    ~Cleanup() {
      for (const char* end : {"", ".out", ".err"}) fs::remove_all(runFolder().string() + end);
      fs::remove(script);
    }
  } cleanup{script};
  const auto without = [](std::string text, const std::string& marker) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker)) {
      const std::size_t start = text.rfind('\n', at) + 1;
      text.erase(start, text.find('\n', at) - start + 1);
    }
    return text;
  };
  const auto base = playOnce("42");
  ASSERT_EQ(base.at("status"), "0") << base.at("stdout") << base.at("stderr");
  const struct {
    const char* key;
    int value;
    const char* ownLines;  // stream lines the choice adds
  } choices[] = {{"A11yReducedMotion", 1, nullptr},
                 {"A11yTextSize", 150, nullptr},
                 {"A11yHighContrast", 1, nullptr},
                 {"A11yCaptions", 1, " caption "},
                 {"A11ySelfVoicing", 1, " speak "}};
  for (const auto& c : choices) {
    std::ofstream(script) << "setpref int " << c.key << " " << c.value << "\n" << slurp(SIR_TEST_DIR "/app/seeded_run.txt");
    const auto with = playOnce("42", script);
    ASSERT_EQ(with.at("status"), "0") << c.key << with.at("stdout") << with.at("stderr");
    std::string out = with.at("stdout");
    if (c.ownLines) {
      EXPECT_NE(out.find(c.ownLines), std::string::npos) << c.key << " added none of its lines";
      out = without(out, c.ownLines);
    }
    EXPECT_EQ(firstDifference(base.at("stdout"), out), "") << c.key;
    EXPECT_NE(with.at("store").find(c.key), std::string::npos) << c.key;
    EXPECT_EQ(firstDifference(base.at("store"), without(with.at("store"), c.key)), "") << c.key;
  }
}

// The clock each way of running gets: a script's game is stamped with game time, a window's with
// the real time, as a phone's would be.
TEST(SeededRun, AWindowStampsRealTimeAScriptGameTime) {
  using namespace std::chrono;
  const auto now = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
  for (bool headless : {true, false}) {
    app::AppOptions options;
    options.headless = headless;
    options.dataDir = SIR_DATA_DIR_FOR_TESTS;
    const std::int64_t before = now();
    app::App app(options);
    const std::int64_t stamp = app.world().timeStampMs();
    if (headless) {
      EXPECT_EQ(stamp, engine::Clock::kGameEpochMs);
    } else {
      EXPECT_GE(stamp, before);
      EXPECT_LE(stamp, now());
    }
  }
}

}  // namespace
