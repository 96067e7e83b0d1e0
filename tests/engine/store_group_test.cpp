// Groups of store writes: one transaction per group, synced or left to the next synced commit,
// all or nothing when a write fails, and nothing that returned lost to a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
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
// reached through this shim while it is registered.
class SyncCounter {
 public:
  SyncCounter() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "sync-counter";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &open;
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
      return real(f)->pMethods->xSync(real(f), flags);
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
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
  }
  SyncCounter(const SyncCounter&) = delete;
  SyncCounter& operator=(const SyncCounter&) = delete;

  // The syncs since the last call.
  int take() { return std::exchange(syncs_, 0); }

 private:
  struct File {
    sqlite3_file shim;
  };
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1); }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = base_->xOpen(base_, name, real(f), flags, outFlags);
    f->pMethods = real(f)->pMethods ? &methods_ : nullptr;
    return rc;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_io_methods methods_{};
  static inline int syncs_ = 0;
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
