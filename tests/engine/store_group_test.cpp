// Groups of store writes: one transaction per group, synced or left to the next synced commit,
// all or nothing when a write fails, and nothing that returned lost to a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::PreferenceStore;
using engine::RingLogSink;
using Sync = PreferenceStore::Sync;

namespace {

// The default VFS with every file's sync counted: the files SQLite opens are the default VFS's,
// reached through this shim while it is registered. It also keeps each file as it was at its last
// sync, which is what a power cut leaves: a file never synced is gone, a deleted one too.
class SyncCounter {
 public:
  SyncCounter() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "sync-counter";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &open;
    vfs_.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
      synced_.erase(name);
      return base_->xDelete(base_, name, syncDir);
    };
    methods_ = {};
    methods_.iVersion = 3;
    methods_.xClose = [](sqlite3_file* f) {
      const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
      f->pMethods = nullptr;
      return rc;
    };
    methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
    methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); };
    methods_.xSync = [](sqlite3_file* f, int flags) {
      ++syncs_;
      if (failing_ && shim(f)->name && std::string_view(shim(f)->name).ends_with(failing_)) return SQLITE_IOERR_FSYNC;
      const int rc = real(f)->pMethods->xSync(real(f), flags);
      if (rc == SQLITE_OK && shim(f)->name) synced_[shim(f)->name] = contents(real(f));
      return rc;
    };
    methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); };
    methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); };
    methods_.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
    methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    methods_.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
    methods_.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) { return real(f)->pMethods->xShmMap(real(f), i, n, e, p); };
    methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); };
    methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    methods_.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
    methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); };
    methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SyncCounter() {
    failing_ = nullptr;
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  // The syncs since the last call.
  int take() { return std::exchange(syncs_, 0); }

  // Syncs of the files whose names end so fail (nullptr: none), as on a disk that stops taking them.
  void failSyncsOf(const char* suffix) { failing_ = suffix; }

  // What a power cut now would leave of the files in `from`, written into the new folder `to`.
  void cutPower(const fs::path& from, const fs::path& to) const {
    fs::create_directories(to);
    for (const auto& [name, bytes] : synced_) {
      if (fs::path(name).parent_path() != from) continue;
      std::ofstream(to / fs::path(name).filename(), std::ios::binary) << bytes;
    }
  }

 private:
  struct File {
    sqlite3_file shim;
    const char* name;  // SQLite's, valid while the file is open; null for its temporary files
  };
  static File* shim(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(shim(f) + 1); }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = base_->xOpen(base_, name, real(f), flags, outFlags);
    f->pMethods = real(f)->pMethods ? &methods_ : nullptr;
    shim(f)->name = name;
    return rc;
  }
  static std::string contents(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    f->pMethods->xFileSize(f, &size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (size > 0) f->pMethods->xRead(f, bytes.data(), static_cast<int>(size), 0);
    return bytes;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_io_methods methods_{};
  static inline int syncs_ = 0;
  static inline std::map<std::string, std::string> synced_;
  static inline const char* failing_ = nullptr;
  sqlite3_vfs vfs_{};
};

class StoreGroupTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sir-store-group-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    log.addSink(&sink);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  Log log;
  RingLogSink sink;
};

TEST_F(StoreGroupTest, AGroupCommitsOnceAndSyncsOnlyWhenItMust) {
  const fs::path path = dir / "prefs.db";
  SyncCounter counter;
  struct Row {
    const char* name;
    Sync outer;
    bool innerNow;
    int syncs;
  };
  const Row rows[] = {
      {"a level's answer: written, not synced", Sync::Later, false, 0},
      {"coins: synced once for the whole group", Sync::Now, false, 1},
      {"a Later group that pays coins inside: synced once", Sync::Later, true, 1},
  };
  int n = 0;
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("warm", 1));  // the log's first commit also syncs its header
    counter.take();
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      ++n;
      {
        PreferenceStore::Group group(&store, row.outer);
        EXPECT_TRUE(store.setInt("dots", n));
        EXPECT_TRUE(store.setFloat("fill", 0.5f * static_cast<float>(n)));
        if (row.innerNow) {
          PreferenceStore::Group coins(&store, Sync::Now);
          EXPECT_TRUE(store.setInt("Money", 25 * n));
        }
        // Other tables join the group through the store's connection.
        EXPECT_EQ(sqlite3_exec(store.database(), "CREATE TABLE IF NOT EXISTS other(v); INSERT INTO other VALUES(1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(counter.take(), 0) << "a sync before the group ended";
      }
      EXPECT_EQ(counter.take(), row.syncs);
    }
    EXPECT_TRUE(store.setInt("single", 1));  // a set alone is synced, as ever
    EXPECT_EQ(counter.take(), 1);
  }
  for (const auto& line : sink.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("dots"), n);
  EXPECT_EQ(store.getFloat("fill"), 0.5f * static_cast<float>(n));
  EXPECT_EQ(store.getInt("Money"), 75);
  EXPECT_EQ(store.getInt("single"), 1);
}

// A new store costs no sync until something in it must survive a power cut; then the file is
// synced once, before the log, because SQLite drops a log whose file has no page. After each step
// a power cut is played (the files as they were at their last sync) and the copy must hold what
// the step promised.
TEST_F(StoreGroupTest, ANewStoreIsSyncedOnlyWhenAValueMustSurviveAPowerCut) {
  SyncCounter counter;
  std::unique_ptr<PreferenceStore> store;
  fs::path folder;
  const auto start = [&](const fs::path& path) {
    folder = path.parent_path();
    store = std::make_unique<PreferenceStore>(log);
    ASSERT_TRUE(store->open(path));
  };
  const auto later = [&](int dots) {
    PreferenceStore::Group group(store.get(), Sync::Later);
    EXPECT_TRUE(store->setInt("dots", dots));
  };
  const auto coins = [&](int money) { EXPECT_TRUE(store->setInt("Money", money)); };
  struct Step {
    const char* name;
    std::function<void()> act;
    int syncs;
    std::map<std::string, int> kept;  // what a power cut right after the step must leave
  };
  const fs::path first = dir / "first", second = dir / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  const Step steps[] = {
      {"a new store", [&] { start(first / "prefs.db"); }, 0, {}},
      {"a level opens (Later)", [&] { later(1); }, 0, {}},
      {"coins (Now): the file once, then the log", [&] { coins(250); }, 2, {{"Money", 250}, {"dots", 1}}},
      {"an answer (Later)", [&] { later(2); }, 0, {{"Money", 250}}},
      {"coins again: the log alone", [&] { coins(275); }, 1, {{"Money", 275}, {"dots", 2}}},
      {"the end: the log, then the file it is folded into", [&] { store.reset(); }, 2, {{"Money", 275}, {"dots", 2}}},
      {"the next start", [&] { start(first / "prefs.db"); }, 0, {{"Money", 275}}},
      // The end deleted the log: a new one syncs its header before its first commit.
      {"coins: the file once more (cheap when it is on the disk), the new log's header, the log", [&] { coins(300); },
       3, {{"Money", 300}}},
      {"the end", [&] { store.reset(); }, 2, {{"Money", 300}}},
      {"another new store", [&] { start(second / "prefs.db"); }, 0, {}},
      {"a level opens (Later)", [&] { later(1); }, 0, {}},
      {"the end of a store that never promised a value: folded unsynced", [&] { store.reset(); }, 0, {}},
      {"its next start", [&] { start(second / "prefs.db"); }, 0, {}},
      {"coins: the file, folded unsynced at the end before, the new log's header, the log", [&] { coins(250); }, 3,
       {{"Money", 250}, {"dots", 1}}},
  };
  int n = 0;
  counter.take();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(counter.take(), step.syncs);
    const fs::path cut = dir / ("cut-" + std::to_string(++n));
    counter.cutPower(folder, cut);
    {
      Log quiet;
      PreferenceStore after(quiet);
      ASSERT_TRUE(after.open(cut / "prefs.db"));
      EXPECT_TRUE(after.durable());
      for (const auto& [key, value] : step.kept) EXPECT_EQ(after.getInt(key), value) << key;
    }
    counter.take();
  }
  for (const auto& line : sink.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// When the file itself cannot be synced before a synced commit, that commit is not made: the set
// says so and keeps its value in memory, a Later group made Now inside is dropped whole, and the
// next synced commit tries the file again.
TEST_F(StoreGroupTest, AFileThatCannotBeSyncedFailsTheSyncedCommitThatNeedsIt) {
  SyncCounter counter;
  const fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    counter.failSyncsOf("prefs.db");
    EXPECT_FALSE(store.setInt("Money", 250));
    EXPECT_EQ(store.getInt("Money"), 250);
    {
      PreferenceStore::Group group(&store, Sync::Later);
      EXPECT_TRUE(store.setInt("dots", 2));
      PreferenceStore::Group coins(&store, Sync::Now);
      EXPECT_TRUE(store.setInt("Money", 275));
    }
    bool single = false, group = false;
    for (const auto& line : sink.lines()) {
      single |= line.text.find("could not save \"Money\"") != std::string::npos &&
                line.text.find("could not be synced") != std::string::npos;
      group |= line.text.find("could not save \"dots\", \"Money\"") != std::string::npos &&
               line.text.find("could not be synced") != std::string::npos;
    }
    EXPECT_TRUE(single) << "the failed set names its key and the sync";
    EXPECT_TRUE(group) << "the dropped group names its keys and the sync";
    counter.failSyncsOf(nullptr);
    EXPECT_TRUE(store.setInt("Money", 300));
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("Money"), 300);
  EXPECT_FALSE(store.has("dots"));
}

// A write that fails inside a group takes the group's earlier writes with it (one transaction):
// every key is named, every value stays in memory, the file keeps its last commit, and the
// store goes on saving afterwards.
TEST_F(StoreGroupTest, AFailedWriteLosesTheWholeGroupAndSaysWhich) {
  const fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("Money", 250));
    ASSERT_EQ(sqlite3_exec(store.database(), "PRAGMA max_page_count=3", nullptr, nullptr, nullptr), SQLITE_OK);
    {
      PreferenceStore::Group group(&store, Sync::Later);
      EXPECT_TRUE(store.setInt("dots", 3));
      EXPECT_FALSE(store.setString("big", std::string(200 * 1024, 'b')));
    }
    bool named = false;
    for (const auto& line : sink.lines())
      named |= line.text.find("could not save \"dots\"") != std::string::npos &&
               line.text.find("kept for this run only") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(store.getInt("dots"), 3);
    EXPECT_EQ(store.getString("big").size(), 200u * 1024);
    ASSERT_EQ(sqlite3_exec(store.database(), "PRAGMA max_page_count=1000", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store.setInt("after", 1));
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("Money"), 250);
  EXPECT_FALSE(store.has("dots"));
  EXPECT_FALSE(store.has("big"));
  EXPECT_EQ(store.getInt("after"), 1);
}

// A writer whose every step is a Later group, killed at random moments: each step whose group
// had ended is in the file (the kernel has the log's bytes; only a power cut needs the sync).
TEST_F(StoreGroupTest, AKilledWriterKeepsEveryEndedLaterGroup) {
  const fs::path path = dir / "kill.db";
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 25000);
  int confirmed = -1;
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Log quiet;
      PreferenceStore store(quiet);
      if (!store.open(path)) _exit(3);
      for (int i = confirmed + 1;; ++i) {
        {
          PreferenceStore::Group group(&store, Sync::Later);
          store.setInt("step", i);
          store.setFloat("fill", static_cast<float>(i));
        }
        if (::write(fds[1], &i, sizeof i) != sizeof i) _exit(6);
      }
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (int i = 0; ::read(fds[0], &i, sizeof i) == sizeof i;) confirmed = std::max(confirmed, i);
    ::close(fds[0]);
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path)) << "round " << round;
    ASSERT_GE(store.getInt("step"), confirmed) << "round " << round;
    EXPECT_EQ(store.getFloat("fill"), static_cast<float>(store.getInt("step"))) << "round " << round;
  }
  EXPECT_GT(confirmed, 0) << "no step was confirmed; the kills came too early";
}

}  // namespace
