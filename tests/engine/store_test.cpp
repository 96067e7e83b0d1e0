// The preference store: values survive, types are kept apart, damaged files are kept aside,
// failed writes say so, and a writer killed at any moment loses no set that had returned.
#include <fcntl.h>
#include <sched.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::PreferenceStore;
using engine::RingLogSink;
using Type = PreferenceStore::Type;
using Value = std::variant<int32_t, float, std::string>;

namespace {

// A file that can't be opened reads as an empty string, because an iterator on a failed stream
// equals the end iterator at once. A caller that must tell a missing file from an empty one has to
// check for the file itself.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the file or cuts an old one to nothing first. The stream is a temporary, so it is
// flushed and closed by the end of the statement and the next step finds the bytes in place.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// keepInLog: the change stays in the -wal, as after a crash, instead of being folded into the file.
void rawSql(const fs::path& p, const char* sql, bool keepInLog = false) {
  // SQLite is used directly here, past PreferenceStore and its lock file, so a test can shape a
  // store the way another program or a crash would. The store has to be closed before this runs.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  // The last connection to close a WAL database normally folds the log into the file and deletes
  // it. This switch turns that off for this connection, so the -wal stays behind with the change
  // in it.
  if (keepInLog) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  char* err = nullptr;
  // One call may carry several statements separated by semicolons; SQLite runs them in order and
  // stops at the first that fails, with the message in err.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Picks the setter by the alternative the variant holds and hands back that setter's answer, so
// the tables of mixed values can go through one loop.
bool set(PreferenceStore& store, const std::string& key, const Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return store.setInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) return store.setFloat(key, *f);
  return store.setString(key, std::get<std::string>(v));
}

// The value as read back, bit for bit for floats, and the defaults of the two other types.
void expectStored(const PreferenceStore& store, const std::string& key, const Value& v) {
  SCOPED_TRACE("key \"" + key + "\"");
  // The order of Value's alternatives is part of this check: int32_t has index 0 and must come
  // back as type 1, float as 2, string as 3. Reordering the variant or the enum alone would break
  // it.
  EXPECT_EQ(static_cast<int>(store.typeOf(key)), static_cast<int>(v.index()) + 1);
  if (auto* i = std::get_if<int32_t>(&v)) {
    EXPECT_EQ(store.getInt(key), *i);
  } else {
    EXPECT_EQ(store.getInt(key), 0);
  }
  if (auto* f = std::get_if<float>(&v)) {
    // Compared as bits because == calls -0.0f and 0.0f equal, although their bits are 0x80000000
    // and 0. A store that lost the sign would pass a plain comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat(key)), std::bit_cast<uint32_t>(*f))
        << store.getFloat(key) << " vs " << *f;
  } else {
    // The default must be positive zero exactly, so a -0.0f here fails too.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat(key)), 0u);
  }
  if (auto* s = std::get_if<std::string>(&v)) {
    EXPECT_EQ(store.getString(key), *s);
  } else {
    EXPECT_EQ(store.getString(key), "");
  }
}

// Directory order is unspecified, so the list is sorted. A moved database and its log share a name
// up to the "-wal" ending, and the shorter name sorts first, which is why callers can take front()
// as the database.
std::vector<fs::path> asideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Runs fn in a child as an unprivileged user (root passes every permission check), returns
// its exit code; 77 when privileges cannot be dropped.
int runUnprivileged(const std::function<int()>& fn) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user id is dropped, the process no longer has the right to
    // change its group. A test run that did not start as root skips the drop and runs fn as the
    // current user.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    // _exit ends the child without running the exit handlers and stdio flushes it inherited from
    // the test runner, which belong to the parent.
    _exit(fn());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives 128 plus the signal's number, for example 139 for signal 11,
  // so a crash can't pass for success or for one of fn's small codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test a fresh temporary folder and a log whose lines are kept in sink for the checks.
// The members are public because the set-up lambdas in the tables reach them through a StoreTest
// reference.
class StoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    // mkdtemp writes the final name over the X's in place, so it needs this string's own buffer;
    // the result is read back from tmpl.
    std::string tmpl = (fs::temp_directory_path() / "sir-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    fs::permissions(dir, fs::perms::all);  // the unprivileged child works in here too
    log.addSink(&sink);
  }
  void TearDown() override {
    // A file system still mounted inside dir would stop its folder from being removed. MNT_DETACH
    // takes it out of the tree even while something still holds it busy.
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
    std::error_code ec;
    // Some tests leave files or folders without write permission, for example after a skip in the
    // middle of a row. The owner's rights are added back first so that remove_all can enter and
    // empty them.
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir, ec);
  }
  // A folder of its own for row i of a table, and the store's path in it.
  fs::path storeOfRow(std::ptrdiff_t i) const {
    // Callers get i by subtracting rows.data() from the address of the row. That holds only while
    // the loop variable is a reference into the vector; a copy would give a meaningless index.
    fs::path sub = dir / std::to_string(i);
    fs::create_directory(sub);
    return sub / "prefs.db";
  }
  // Looks at lines of Error level alone, so the same text logged at a lower level does not count.
  bool loggedError(const std::string& fragment) const {
    for (const auto& line : sink.lines()) {
      if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // The log as one text, shown when an expectation fails so that the cause can be read from the
  // test output.
  std::string allLines() const {
    std::string out;
    for (const auto& line : sink.lines()) out += line.text + "\n";
    return out;
  }
  bool anyError() const {
    for (const auto& line : sink.lines()) {
      if (line.level == engine::LogLevel::Error) return true;
    }
    return false;
  }

  fs::path dir;
  // Empty unless a test mounted something in its own process; TearDown detaches what is named
  // here.
  fs::path mounted;
  Log log;
  // Tests that loop over rows clear this between steps, or a line logged by an earlier row could
  // satisfy a later row's check.
  RingLogSink sink;
};

// Values picked for their edges: the ends of the int range, floats whose bits a text or rounding
// step would change, strings and keys outside ASCII, an empty key and an empty value. The string
// with a nul gives its length, 3, because the constructor without one would stop after "a". NaN is
// left out since these samples are compared bit for bit.
const std::vector<std::pair<std::string, Value>> kSamples = {
    {"Money", int32_t{2147483647}},
    {"lowest", std::numeric_limits<int32_t>::min()},
    {"minus one", int32_t{-1}},
    {"zero", int32_t{0}},
    {"Fillabout", 30.0f},
    {"tenth", 0.1f},
    {"minus zero", -0.0f},
    {"smallest", std::numeric_limits<float>::denorm_min()},
    {"largest", std::numeric_limits<float>::max()},
    {"most negative", -std::numeric_limits<float>::max()},
    {"infinity", std::numeric_limits<float>::infinity()},
    {"minus infinity", -std::numeric_limits<float>::infinity()},
    {"third", 1.0f / 3.0f},
    {"ads", std::string("AddComponentMenu")},
    {"blank", std::string()},
    {"日本語のキー", std::string("こんにちは、世界")},
    {"Tiếng Việt", std::string("Xin chào, thế giới")},
    {"مفتاح", std::string("مرحبا بالعالم")},
    {"эмодзи 🎉", std::string("🙂👍🏽")},
    {"with nul", std::string("a\0b", 3)},
    {"", std::string("the empty key")},
    {"long", std::string(100000, 'x')},
};

TEST_F(StoreTest, ValuesSurviveReopenBitForBit) {
  fs::path path = dir / "prefs.db";
  {
    // The inner scope ends this store before the next one opens the same path. Two living stores
    // on one path would make the second open fail.
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.durable());
    EXPECT_EQ(store.path(), path.string());
    for (const auto& [key, v] : kSamples) EXPECT_TRUE(set(store, key, v)) << key;
    EXPECT_TRUE(store.setFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    // Leaves the key at its sample value again, so the loop after the reopen can check it like the
    // others. Comparing keys() with an exact list then shows that the rewrites added no second
    // entry.
    EXPECT_TRUE(store.setInt("Money", 5));  // an update, not a second row
    EXPECT_TRUE(store.setInt("Money", 2147483647));
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  for (const auto& [key, v] : kSamples) expectStored(store, key, v);
  EXPECT_TRUE(std::isnan(store.getFloat("nan")));  // NaN comes back, its payload does not
  // keys() is expected in byte order. std::string compares bytes as unsigned, so the empty key
  // comes first and keys that start with non-ASCII letters come after the ASCII ones.
  std::vector<std::string> expected{"nan"};
  for (const auto& [key, v] : kSamples) expected.push_back(key);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store.keys(), expected);
  EXPECT_FALSE(anyError());
}

TEST_F(StoreTest, AnotherTypeReadsAsDefaultAndTheLastWriteDecidesTheType) {
  fs::path path = dir / "prefs.db";
  // Each key is written as the first type, then the second; the second one stands.
  const std::vector<std::tuple<std::string, Value, Value>> rows = {
      {"int then float", int32_t{7}, 2.5f},
      {"int then string", int32_t{7}, std::string("7")},
      {"float then int", 2.5f, int32_t{-3}},
      {"float then string", 2.5f, std::string("2.5")},
      {"string then int", std::string("yes"), int32_t{1}},
      {"string then float", std::string("yes"), 1.0f},
      {"int stays int", int32_t{7}, int32_t{8}},
  };
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    for (const auto& [key, first, second] : rows) {
      ASSERT_TRUE(set(store, key, first));
      // Checks the written value and also that the two other getters give their defaults. After
      // "yes" and then 1, getInt gives 1 and getString gives the empty string; nothing is
      // converted between types, so the string "7" reads as the int 0.
      expectStored(store, key, first);
      ASSERT_TRUE(set(store, key, second));
      expectStored(store, key, second);
    }
    // An absent key reads as the defaults, whatever is asked.
    EXPECT_FALSE(store.has("absent"));
    EXPECT_EQ(store.typeOf("absent"), Type::None);
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(std::bit_cast<uint32_t>(store.getFloat("absent")), 0u);
    EXPECT_EQ(store.getString("absent"), "");
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  // Once more from the file: the type stored has to be the second one as well, not just the one
  // held in memory.
  for (const auto& [key, first, second] : rows) expectStored(store, key, second);
}

TEST_F(StoreTest, RemoveIsDurable) {
  fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("Money", 3));
    ASSERT_TRUE(store.setString("ads", "x"));
    EXPECT_TRUE(store.remove("Money"));
    // Removing a key that was never stored counts as success, since the wanted state already
    // holds.
    EXPECT_TRUE(store.remove("never there"));
    EXPECT_FALSE(store.has("Money"));
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.keys(), std::vector<std::string>{"ads"});
}

// Parts that read keys every frame look again only when the revision moved on: every way a
// value can change moves it, a failed write too (its value is kept in memory and read).
TEST_F(StoreTest, TheRevisionMovesOnWithEveryChange) {
  fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("Money", 3));
  }
  PreferenceStore store(log);
  // Never opened, so its sets have nowhere to go. It serves the last check, where a set returns
  // false and yet changes what getInt gives.
  PreferenceStore closed(log);
  // The order of the rows matters. "open" comes first so the later rows act on an open store,
  // "remove" needs the Money key that is there by then, and "openInMemory" comes last because it
  // gives the file up.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"open", [&] { ASSERT_TRUE(store.open(path)); }},
      {"setInt", [&] { store.setInt("Money", 4); }},
      {"setFloat", [&] { store.setFloat("Fill", 0.5f); }},
      {"setString", [&] { store.setString("ads", "x"); }},
      {"remove", [&] { store.remove("Money"); }},
      {"openInMemory", [&] { store.openInMemory(); }},
  };
  for (const auto& [what, change] : changes) {
    // Only a difference is asked for, not a step of one, so a change may move the revision by more
    // than one.
    const std::uint64_t before = store.revision();
    change();
    EXPECT_NE(store.revision(), before) << what;
  }
  const std::uint64_t before = closed.revision();
  EXPECT_FALSE(closed.setInt("Money", 1));
  EXPECT_NE(closed.revision(), before) << "a failed set";
  EXPECT_EQ(closed.getInt("Money"), 1);
}

TEST_F(StoreTest, OtherPartsKeepTheirTablesInTheSameFile) {
  fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_EQ(sqlite3_exec(store.database(),
                           "CREATE TABLE sequence(pos INTEGER); INSERT INTO sequence VALUES(8);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A set inside someone else's transaction would not be durable when it returns.
    sqlite3_exec(store.database(), "BEGIN", nullptr, nullptr, nullptr);
    // The connection is shared, so the BEGIN above makes this set part of a transaction the store
    // did not start. The set must report failure, since a later ROLLBACK by the other part could
    // undo it.
    EXPECT_FALSE(store.setInt("Money", 1));
    EXPECT_TRUE(loggedError("\"Money\""));
    sqlite3_exec(store.database(), "COMMIT", nullptr, nullptr, nullptr);
    // With the other transaction ended, the same store saves again without being reopened.
    EXPECT_TRUE(store.setInt("Money", 2));
  }
  PreferenceStore store(log);
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("Money"), 2);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(store.database(), "SELECT pos FROM sequence", -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 8);
  // A connection with an unfinalized statement can't be closed fully, so this has to come before
  // store goes out of scope.
  sqlite3_finalize(stmt);
}

// A store file with enough keys to span many pages.
void makeBigStore(const fs::path& path) {
  // The two hundred values of 300 bytes come to 60000 bytes, more than 14 pages of 4096 bytes. The
  // store is closed when this returns, so the damage steps work on a file that nobody holds open.
  Log quiet;
  PreferenceStore store(quiet);
  ASSERT_TRUE(store.open(path));
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(store.setString("key" + std::to_string(i), std::string(300, 'a' + i % 26)));
  }
}

// Each row damages a file in a different way and then opens it. The store must move the file aside
// byte for byte, name the cause in the log, and put an empty working store at the path.
TEST_F(StoreTest, DamagedFilesAreMovedAsideAndReported) {
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* reason;  // a fragment of the logged cause
  };
  const std::vector<Row> rows = {
      {"text, not a database",
       [](const fs::path& p) {
         // Plain text lacks SQLite's file header. The -wal written beside it is there to show that
         // a log is moved along with its file and is not applied or dropped.
         writeFile(p, "Money=250\nSound=1\n");
         writeFile(p.string() + "-wal", "a log that belongs to it");
       },
       "not a database"},
      {"truncated",
       [](const fs::path& p) {
         makeBigStore(p);
         // The first page survives, so the file still looks like a database, but the pages it
         // refers to in the second half are gone.
         fs::resize_file(p, fs::file_size(p) / 2);
       },
       "malformed"},
      {"a table of the wrong shape",
       [](const fs::path& p) { rawSql(p, "CREATE TABLE prefs(name TEXT, value);"); },
       "wrong shape"},
      {"integrity check fails",
       [](const fs::path& p) {
         makeBigStore(p);
         // An index whose declared column no longer matches what it holds, left in the -wal:
         // opening must not fold that log into the file before moving both aside.
         rawSql(p,
                "CREATE INDEX by_type ON prefs(type);"
                "PRAGMA writable_schema=ON;"
                "UPDATE sqlite_schema SET sql='CREATE INDEX by_type ON prefs(svalue)' "
                "WHERE name='by_type';",
                true);
       },
       "integrity check"},
      {"written by a newer build",
       [](const fs::path& p) {
         makeBigStore(p);
         // The tables are intact here and the version number alone marks the file. It is set aside
         // like a damaged one, so this program does not write into a layout it doesn't know.
         rawSql(p, "PRAGMA user_version=9;");
       },
       "newer"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path path = storeOfRow(&row - rows.data());
    const fs::path sub = path.parent_path();
    row.damage(path);
    // Taken after the damage and before the open, so the comparison below catches any write by the
    // store itself, such as folding the log in.
    std::string before = readFile(path);
    std::string walBefore = fs::exists(path.string() + "-wal") ? readFile(path.string() + "-wal") : "";
    sink.clear();

    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    std::vector<fs::path> aside = asideFiles(sub);
    ASSERT_FALSE(aside.empty());
    // The first name in sorted order is the database; its log, if there is one, has the same name
    // with "-wal" added.
    fs::path moved = aside.front();
    EXPECT_TRUE(moved.filename().string().starts_with("prefs.db.damaged-")) << moved;
    EXPECT_TRUE(loggedError(path.string() + " is damaged")) << row.name;
    EXPECT_TRUE(loggedError(moved.string())) << row.name;
    EXPECT_TRUE(loggedError(row.reason)) << allLines();
    // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both binary files in
    // full when they differ.
    EXPECT_TRUE(readFile(moved) == before) << "the file moved aside was changed";
    if (!walBefore.empty()) {
      EXPECT_TRUE(readFile(moved.string() + "-wal") == walBefore) << "its -wal was changed";
    }

    // A fresh, working store takes its place.
    EXPECT_TRUE(store.keys().empty());
    EXPECT_TRUE(store.durable());
    EXPECT_TRUE(store.setInt("Money", 100));
    store.openInMemory();  // gives the file up, as the end of a run does
    PreferenceStore again(log);
    // Without this the errors from the first open would still be in the sink, and the check that
    // the second open is quiet would fail.
    sink.clear();
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("Money"), 100);
    EXPECT_FALSE(anyError());
  }
}

TEST_F(StoreTest, FailedWritesReturnFalseLogAndKeepReading) {
  struct Row {
    const char* name;
    // Opens the store on a place where the next large write cannot land.
    std::function<bool(StoreTest&, PreferenceStore&, fs::path&)> setUp;
    // Whether open succeeds on this place. It also decides what is checked afterwards: a store
    // that opened must still hold its older values on disk, while one that did not must leave no
    // file behind.
    bool opens;
  };
  const std::vector<Row> rows = {
      {"the disk is full (page limit)",
       [](StoreTest& t, PreferenceStore& store, fs::path& path) {
         path = t.dir / "full.db";
         if (!store.open(path) || !store.setInt("Money", 250)) return false;
         // Three pages leave no room for the 200 KiB value, which needs about fifty pages of 4096
         // bytes. The limit belongs to this connection, so the store opened later in the test is
         // free of it.
         return sqlite3_exec(store.database(), "PRAGMA max_page_count=3", nullptr, nullptr,
                             nullptr) == SQLITE_OK;
       },
       true},
      {"the folder does not exist",
       [](StoreTest& t, PreferenceStore& store, fs::path& path) {
         path = t.dir / "missing" / "prefs.db";
         // Here the set-up has worked when the open fails, hence the negation.
         return !store.open(path);
       },
       false},
      {"the disk is full (a tiny file system)",
       [](StoreTest& t, PreferenceStore& store, fs::path& path) {
         fs::path mnt = t.dir / "tiny";
         fs::create_directory(mnt);
         // In a mount namespace of this process only, so nothing outlives the test.
         if (unshare(CLONE_NEWNS) != 0 ||
             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0) {
           return false;
         }
         // Noted at once, so TearDown detaches the mount even if a later step of the set-up fails.
         t.mounted = mnt;
         path = mnt / "prefs.db";
         if (!store.open(path) || !store.setInt("Money", 250)) return false;
         // Fill what is left.
         int fd = ::open((mnt / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
         std::string block(4096, 'f');
         // Each write takes a block until the file system has none left and write returns -1. A
         // failed open ends the loop in the same way.
         while (::write(fd, block.data(), block.size()) > 0) {
         }
         ::close(fd);
         return true;
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fs::path path;
    sink.clear();
    {
      PreferenceStore store(log);
      if (!row.setUp(*this, store, path)) {
        // GTEST_SKIP returns from the whole test, not just from this row. The row that needs the
        // right to mount is last, so on a machine without it the rows before have already been
        // checked.
        if (row.opens) GTEST_SKIP() << "cannot set up: " << row.name;  // the last row
        FAIL();
      }
      std::string big(200 * 1024, 'b');
      EXPECT_FALSE(store.setString("big", big));
      EXPECT_TRUE(loggedError("could not save \"big\""));
      // The value stays in memory so play goes on; the older ones read as before.
      EXPECT_TRUE(store.getString("big") == big);
      if (row.opens) {
        EXPECT_EQ(store.getInt("Money"), 250);
      } else {
        // A removal has to reach the file as well, so a store that never opened reports it as
        // failed and names the key.
        EXPECT_FALSE(store.remove("Money"));
        EXPECT_TRUE(loggedError("could not remove \"Money\""));
      }
    }
    if (!row.opens) {
      EXPECT_TRUE(loggedError("cannot open " + path.string()));
      // The failed open must not create the missing folder or a file in it.
      EXPECT_FALSE(fs::exists(path));
      continue;
    }
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    // After the reopen the failed value is gone and the older one is there, so the failed write
    // left no half-made change in the file.
    EXPECT_FALSE(store.has("big"));
    EXPECT_EQ(store.getInt("Money"), 250);
    // A full disk is not damage: the file must stay where it is and must not be renamed.
    EXPECT_TRUE(asideFiles(path.parent_path()).empty());
  }
}

TEST_F(StoreTest, ReadOnlyPlacesAreReadButNeverWritten) {
  struct Row {
    const char* name;
    // The rights are given for every user, because the child is not the owner of these files when
    // the test was started as root.
    fs::perms file, folder;
    bool damaged;
  };
  const std::vector<Row> rows = {
      {"read-only file", fs::perms(0444), fs::perms(0777), false},
      {"read-only folder", fs::perms(0666), fs::perms(0555), false},
      {"both read-only", fs::perms(0444), fs::perms(0555), false},
      {"damaged file in a read-only folder", fs::perms(0666), fs::perms(0555), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path path = storeOfRow(&row - rows.data());
    const fs::path sub = path.parent_path();
    if (row.damaged) {
      writeFile(path, "not a database at all");
    } else {
      PreferenceStore store(log);
      ASSERT_TRUE(store.open(path));
      ASSERT_TRUE(store.setInt("Money", 250));
      ASSERT_TRUE(store.setString("ads", "AddComponentMenu"));
    }
    std::string before = readFile(path);
    fs::permissions(path, row.file);
    fs::permissions(sub, row.folder);

    // Expectations that fail in a forked child would not reach the parent's test result, so each
    // check returns a number of its own. The number in the failure message tells which check
    // broke.
    int code = runUnprivileged([&]() {
      Log childLog;
      RingLogSink childSink;
      childLog.addSink(&childSink);
      PreferenceStore store(childLog);
      bool opened = store.open(path);
      // A readable store must open even where nothing can be written, and the damaged one must
      // not, since it can be neither used nor moved aside. Both mistakes show as the two flags
      // being equal.
      if (opened == row.damaged) return 1;
      if (!row.damaged && (store.getInt("Money") != 250 || store.getString("ads") != "AddComponentMenu")) {
        return 2;
      }
      if (!childSink.contains(path.string())) return 3;
      if (store.durable()) return 4;
      // Refused by the file, yet kept in memory: the set returns false, the log names the key, and
      // the getter gives 1 for the rest of the run.
      if (store.setInt("Money", 1)) return 5;
      if (!childSink.contains("could not save \"Money\"")) return 6;
      if (store.getInt("Money") != 1) return 7;
      return 0;
    });
    if (code == 77) GTEST_SKIP() << "cannot drop root privileges";
    EXPECT_EQ(code, 0);
    // The rights come back before the comparison, so the parent can read the folder even when it
    // is not root.
    fs::permissions(sub, fs::perms::all);
    fs::permissions(path, fs::perms(0644));
    EXPECT_TRUE(readFile(path) == before) << "the file was changed";
    EXPECT_TRUE(asideFiles(sub).empty());
  }
}

// ---- faults that are not damage --------------------------------------------------------------

// Runs fn in a forked child, so what it changes of the process (mounts, limits, its user) ends
// with it. fn returns "" when all held, "skip: WHY" when the fault cannot be made here, else
// what went wrong; the parent gets that text back.
std::string inChild(const std::function<std::string()>& fn) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    ::close(fds[0]);
    // fn works on the child's copy of the process, so the variables it changes through captured
    // references keep their old values in the parent. The returned text is the one thing that
    // comes back.
    std::string result = fn();
    if (::write(fds[1], result.data(), result.size()) < 0) _exit(3);
    _exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  // The pipe is read to its end before waitpid. In the other order a child with a text longer than
  // the pipe's buffer would block in write while the parent waited for it to exit. The end comes
  // only because the parent has closed its own copy of the writing side.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // An empty text means that all held, so a child that died before writing must be turned into a
  // text here or it would pass.
  if (!WIFEXITED(status)) return "the child died of signal " + std::to_string(WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return "the child exited " + std::to_string(WEXITSTATUS(status)) + ": " + out;
  return out;
}

// The folder's files and their bytes, but the lock file (it holds the owner's process id) and
// the -shm (SQLite's scratch index, rebuilt from the -wal by any reader).
std::map<std::string, std::string> filesIn(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.ends_with(".lock") || name.ends_with("-shm")) continue;
    // A folder gets a fixed mark in place of its bytes, so a file turned into a folder, or the
    // reverse, still shows as a difference between two maps.
    out[name] = fs::is_regular_file(e.path()) ? readFile(e.path()) : "(not a file)";
  }
  return out;
}

// Sizes stand in for contents to keep the message short: a file of 8192 bytes shows as
// prefs.db(8192).
std::string names(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += " " + name + "(" + std::to_string(bytes.size()) + ")";
  return out;
}

// The new mount table starts as a copy whose mounts may still be shared with the original one.
// Making everything under / private stops the test's mounts from spreading to the rest of the
// system. Without the privilege for this the result is false and callers skip.
bool privateMounts() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// How the last run left the store: closed (all in the file), killed (Money 250 in the file and
// 300 only in the -wal, the -shm beside it), or closed in rollback-journal mode.
enum class Shape { Closed, Killed, Rollback };

void makeStoreWithMoney(const fs::path& path, Shape shape) {
  {
    // The inner scope closes the store before rawSql touches the file. The later change to the
    // journal mode needs the database to itself.
    Log quiet;
    PreferenceStore store(quiet);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("Money", 250));
    ASSERT_TRUE(store.setString("ads", "AddComponentMenu"));
  }
  // Made behind the store's back, so 250 and 300 tell the two places apart: reading 250 means the
  // file was read without its log, and 300 means the newest change was seen.
  const char* update = "UPDATE prefs SET ivalue = 300 WHERE key = 'Money';";
  if (shape == Shape::Closed) rawSql(path, update);
  if (shape == Shape::Killed) rawSql(path, update, true);
  // The mode is switched first, so the update goes into the file itself and no -wal is left. The
  // next open then has to turn the log on again, which is a write and can fail under a fault.
  if (shape == Shape::Rollback) rawSql(path, (std::string("PRAGMA journal_mode=DELETE;") + update).c_str());
}

// Money while a fault lasts: what was read, or nothing (values in memory). Some faults give either,
// depending on which open call runs out first.
constexpr int32_t kNothingRead = 0;
// Accepts 300 from a store that opened and 0 from one that did not, and nothing else. The value is
// free to use as a mark because Money is never -1 in these rows.
constexpr int32_t kEither = -1;

// One way for the surroundings to fail while the store's own bytes are fine. openUnder makes the
// fault, opens the store under it, takes the fault away and opens once more.
struct Fault {
  const char* name;
  Shape shape;
  // In the child: makes the fault ("" or "skip: why"), then takes it away again.
  std::function<std::string(const fs::path& path)> make;
  // Runs in the same child as make and after the first store has closed. It undoes just enough for
  // the store to be usable again; the rest ends with the child.
  std::function<void(const fs::path& path)> lift;
  int32_t seen;
  const char* says;  // a fragment of the line that gives the reason
};

// The child's part: open under the fault, then once it is lifted.
std::string openUnder(const Fault& fault, const fs::path& path) {
  const fs::path folder = path.parent_path();
  // Listed before the fault is made, so the filler of a full disk is not part of it. The listing
  // after lift, which removes that filler, can then be compared directly.
  const auto before = filesIn(folder);
  std::string made = fault.make(path);
  if (!made.empty()) return made;
  Log log;
  RingLogSink sink;
  log.addSink(&sink);
  std::string problem;
  bool wrote = false;  // with enough file descriptors the store simply opens, and a run writes
  {
    PreferenceStore store(log);
    const bool opened = store.open(path);
    wrote = store.durable();
    const int32_t money = store.getInt("Money");
    // A fixed row needs exactly its own value. A kEither row needs the value to fit the result of
    // open: 300 when it opened, 0 when it did not. A 250 fails there, because it would mean that
    // the log was passed over.
    if (fault.seen == kEither ? (opened ? money != 300 : money != 0) : money != fault.seen) {
      problem += " Money read " + std::to_string(money) + (opened ? " (opened)" : " (not opened)") + ";";
    }
    // Each fixed row that reads a value must also report a successful open, and a row that reads
    // nothing must report a failed one.
    if (fault.seen != kEither && opened != (fault.seen != kNothingRead)) problem += " open gave " + std::to_string(opened) + ";";
    // The result of a set and durable() must agree: a store that can't reach its file says false
    // and does not accept the value silently.
    if (store.setInt("Money", 1) != store.durable()) problem += " a set did not say what happened;";
    // A store that can't save has to say so in the log, with its path and the cause.
    if (!store.durable() && !(sink.contains(path.string()) && sink.contains(fault.says))) {
      problem += " no line names the store and \"" + std::string(fault.says) + "\";";
    }
    // The word would mean that a sound file was taken for a broken one, and a file so judged is
    // moved aside.
    if (sink.contains("damaged")) problem += " called damaged;";
  }
  fault.lift(path);
  const auto after = filesIn(folder);
  // While the fault lasts, a store that can't save must leave the files as they were, byte for
  // byte. That includes a -wal it could not read, which still holds the newest value.
  if (!wrote && after != before) problem += " the folder changed:" + names(before) + " ->" + names(after) + ";";
  PreferenceStore store(log);
  // What could not be read during the fault must be there afterwards. The row with the unreadable
  // -wal shows 250 under the fault and must show 300 here.
  if (!store.open(path) || !store.durable() || store.getInt("Money") != 300) problem += " the store did not come back whole;";
  if (!problem.empty()) {
    problem += "\n";
    for (const auto& line : sink.lines()) problem += "  " + line.text + "\n";
  }
  return problem;
}

TEST_F(StoreTest, FaultsThatAreNotDamageKeepTheFileAndShowWhatCanBeRead) {
  // Declared outside the rows because make and lift are separate lambdas that need the same
  // connection. Each child works on its own copy.
  sqlite3* other = nullptr;  // the BUSY row's connection, in the child
  struct rlimit saved {};
  getrlimit(RLIMIT_NOFILE, &saved);
  auto limitFiles = [&saved](int spare) {
    return [&saved, spare](const fs::path&) -> std::string {
#if defined(__SANITIZE_ADDRESS__)
      // The sanitizers' runtime opens files of its own (its type checks read /proc/self/maps),
      // so a starved process reports false faults there; the release build runs these rows.
      if (spare >= 0) return "skip: descriptors are not starved under the sanitizers";
#endif
      // dup returns the lowest free descriptor number, which is closed again right away. If it is
      // 5, a limit of 5 allows no new descriptor and a limit of 7 allows 5 and 6, so the sum below
      // leaves exactly spare of them.
      int lowest = ::dup(0);
      ::close(lowest);
      // Starting from the saved values keeps the hard limit as it was. Lowering the soft one alone
      // is what lets unlimit raise it again without privileges.
      struct rlimit lim = saved;
      lim.rlim_cur = static_cast<rlim_t>(lowest + spare);
      return setrlimit(RLIMIT_NOFILE, &lim) == 0 ? "" : "skip: setrlimit";
    };
  };
  auto unlimit = [&saved](const fs::path&) { setrlimit(RLIMIT_NOFILE, &saved); };
  auto readOnlyMount = [](const fs::path& path) -> std::string {
    const std::string folder = path.parent_path().string();
    const char* d = folder.c_str();
    // The folder is mounted over itself, then remounted read-only. Two calls are needed because
    // Linux ignores the read-only flag while it makes a bind mount.
    if (!privateMounts() || mount(d, d, nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, d, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return "skip: no private read-only bind mount here";
    }
    return "";
  };
  auto unmount = [](const fs::path& path) { umount2(path.parent_path().c_str(), MNT_DETACH); };
  // The folder's files on a 256 KiB tmpfs mounted over it, filled to the last block.
  auto fullDisk = [](const fs::path& path) -> std::string {
    const fs::path folder = path.parent_path();
    // Read before the mount, which hides the folder's real files. The copies are then written onto
    // the small file system, so the store finds the same contents there.
    const auto files = filesIn(folder);
    if (!privateMounts() || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
      return "skip: no private tmpfs here";
    }
    for (const auto& [name, bytes] : files) writeFile(folder / name, bytes);
    int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    return "";
  };
  // Removes the filler and leaves the small file system mounted, so the later checks look at the
  // same copies the store had open. The mount ends with the child.
  auto emptyDisk = [](const fs::path& path) { fs::remove(path.parent_path() / "filler"); };
  const std::vector<Fault> faults = {
      // Root reads any file, so the child drops to an ordinary user that owns the folder.
      {"an unreadable -wal", Shape::Killed,
       [](const fs::path& path) -> std::string {
         // The rights are taken away before the user is dropped, because root could read the log
         // in spite of them.
         fs::permissions(path.string() + "-wal", fs::perms::none);
         if (setgid(65534) != 0 || setuid(65534) != 0) return "skip: cannot drop root privileges";
         return "";
       },
       [](const fs::path& path) { fs::permissions(path.string() + "-wal", fs::perms(0600)); }, 250,
       "-wal cannot be read"},
      {"a read-only file system", Shape::Closed, readOnlyMount, unmount, 300, "read-only"},
      {"a read-only file system after a kill", Shape::Killed, readOnlyMount, unmount, 300, "read-only"},
      {"a full disk, a WAL file", Shape::Closed, fullDisk, emptyDisk, 300, "No space left"},
      {"a full disk, WAL not yet on", Shape::Rollback, fullDisk, emptyDisk, 300, "full"},
      {"another program holds the file's lock", Shape::Rollback,
       [&other](const fs::path& path) -> std::string {
         // The row uses a file in rollback mode because an exclusive transaction there shuts out
         // readers too. In WAL mode readers could go on, and the store would still see the value.
         sqlite3_open(path.c_str(), &other);
         return sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK ? "" : "skip: no lock";
       },
       [&other](const fs::path&) { sqlite3_close(other); }, kNothingRead, "locked"},
      {"no file descriptor left", Shape::Closed, limitFiles(0), unlimit, kNothingRead, "Too many open files"},
      {"one file descriptor left", Shape::Killed, limitFiles(1), unlimit, kNothingRead, "Too many open files"},
      {"two file descriptors left", Shape::Killed, limitFiles(2), unlimit, kEither, "Too many open files"},
      {"three file descriptors left", Shape::Killed, limitFiles(3), unlimit, kEither, "Too many open files"},
      {"four file descriptors left", Shape::Killed, limitFiles(4), unlimit, kEither, "Too many open files"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const fs::path path = storeOfRow(&fault - faults.data());
    const fs::path sub = path.parent_path();
    makeStoreWithMoney(path, fault.shape);
    // The child that drops root must own the files, so that it may change the rights of the -wal
    // back in lift and open the store normally afterwards.
    for (const auto& e : fs::directory_iterator(sub)) ASSERT_EQ(chown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(sub.c_str(), 65534, 65534), 0);
    std::string problem = inChild([&] { return openUnder(fault, path); });
    // A fault that can't be made here is printed and passed over with continue, so the other rows
    // still run; GTEST_SKIP would end the test at the first one.
    if (problem.starts_with("skip: ")) {
      std::printf("%s: %s\n", fault.name, problem.c_str());
      continue;
    }
    EXPECT_EQ(problem, "");
  }
}

TEST_F(StoreTest, AFolderInPlaceOfTheFileIsLeftAlone) {
  fs::path path = dir / "prefs.db";
  fs::create_directory(path);
  PreferenceStore store(log);
  EXPECT_FALSE(store.open(path));
  EXPECT_TRUE(loggedError("cannot open " + path.string())) << allLines();
  EXPECT_TRUE(fs::is_directory(path));
  // A folder at the path is a failed open, not a damaged store, so it must not be renamed.
  EXPECT_TRUE(asideFiles(dir).empty());
  EXPECT_FALSE(store.setInt("Money", 1));
}

// ---- one owner -------------------------------------------------------------------------------

TEST_F(StoreTest, OneOwnerAtATimeAndNoLockOutlivesItsProcess) {
  fs::path path = dir / "prefs.db";
  {
    PreferenceStore first(log);
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(first.setInt("Money", 250));
    PreferenceStore second(log);
    // Both stores live in one process, so the lock has to hold between two stores and not just
    // between two processes. That is why the owner named below is this process's own id.
    EXPECT_FALSE(second.open(path));
    EXPECT_EQ(second.inUseBy(), "process " + std::to_string(getpid()));
    EXPECT_TRUE(loggedError(path.string() + " is in use by another copy of the game")) << allLines();
    EXPECT_EQ(second.getInt("Money"), 0);  // nothing read, so nothing can be written back
    EXPECT_FALSE(second.setInt("Money", 1));
    // The refused second store must not have disturbed the first, which goes on saving.
    EXPECT_TRUE(first.setInt("Money", 300));
    EXPECT_EQ(first.inUseBy(), "");
  }
  // A holder killed outright leaves no lock behind.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    Log quiet;
    PreferenceStore store(quiet);
    bool opened = store.open(path);
    // Sent after the open has finished, so the parent's read waits until the lock is really held.
    // The byte also tells whether the open worked.
    if (::write(ready[1], &opened, 1) != 1) _exit(3);
    // Keeps the store, and with it the lock, until the kill; no destructor gets to run.
    pause();
    _exit(0);
  }
  bool opened = false;
  ASSERT_EQ(::read(ready[0], &opened, 1), 1);
  ASSERT_TRUE(opened);
  PreferenceStore store(log);
  EXPECT_FALSE(store.open(path));
  EXPECT_EQ(store.inUseBy(), "process " + std::to_string(holder));
  kill(holder, SIGKILL);
  // Waits until the holder is fully gone. An open tried straight after the kill could still meet
  // its lock.
  waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(store.open(path));
  EXPECT_TRUE(store.durable());
  // The value the first store wrote, so the killed holder changed nothing.
  EXPECT_EQ(store.getInt("Money"), 300);
}

TEST_F(StoreTest, ALockFileDeletedUnderARunningGameIsTakenBackOrTheGameStopsWriting) {
  fs::path path = dir / "prefs.db";
  const std::string lock = path.string() + ".lock";
  PreferenceStore first(log);
  ASSERT_TRUE(first.open(path));
  fs::remove(lock);
  // The set makes the lock file again, and the refused open below proves it: without a fresh lock,
  // second would have found the path free.
  EXPECT_TRUE(first.setInt("Money", 250));  // the next write takes it back
  PreferenceStore second(log);
  EXPECT_FALSE(second.open(path));
  // Deleted again, and a second copy starts before the first writes: the first gives way.
  fs::remove(lock);
  ASSERT_TRUE(second.open(path));
  // The first store finds the lock in other hands, so it must stop and report failure. Writing on
  // would give the file two owners.
  EXPECT_FALSE(first.setInt("Money", 1));
  EXPECT_TRUE(loggedError("another copy of the game (process " + std::to_string(getpid()) + ") has taken the store"))
      << allLines();
  EXPECT_EQ(first.inUseBy(), "process " + std::to_string(getpid()));
  // The result is not checked on purpose. What counts is that the table does not turn up in the
  // file, which is tested at the end by preparing a query on it.
  sqlite3_exec(first.database(), "CREATE TABLE stray(x)", nullptr, nullptr, nullptr);
  EXPECT_EQ(second.getInt("Money"), 250);
  EXPECT_TRUE(second.setInt("Money", 300));
  // Lets go of the path, so that again can open it and read what is really in the file.
  second.openInMemory();
  PreferenceStore again(log);
  ASSERT_TRUE(again.open(path));
  EXPECT_EQ(again.getInt("Money"), 300);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_NE(sqlite3_prepare_v2(again.database(), "SELECT x FROM stray", -1, &stmt, nullptr), SQLITE_OK)
      << "the first copy still wrote into the file";
  sqlite3_finalize(stmt);
}

// ---- deleted while open -----------------------------------------------------------------------

TEST_F(StoreTest, AStoreDeletedOrReplacedWhileOpenIsWrittenAnew) {
  struct Row {
    const char* name;
    std::function<void(const fs::path& path)> remove;
    const char* says;
  };
  const std::vector<Row> rows = {
      {"the file", [](const fs::path& p) { fs::remove(p); }, "was deleted while the game ran"},
      {"the file and its -wal and -shm",
       [](const fs::path& p) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(p.string() + suffix);
       },
       "was deleted while the game ran"},
      {"the whole folder", [](const fs::path& p) { fs::remove_all(p.parent_path()); }, "was deleted while the game ran"},
      {"replaced by another file",
       [](const fs::path& p) {
         // The new file is written beside the store and renamed over it. That gives the path a
         // different file while the open connection still holds the old one; writing straight to
         // the path would change the held file instead.
         writeFile(p.string() + ".new", "a file copied over it");
         fs::rename(p.string() + ".new", p);
       },
       "was replaced while the game ran"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path path = storeOfRow(&row - rows.data());
    const fs::path sub = path.parent_path();
    sink.clear();
    {
      PreferenceStore store(log);
      ASSERT_TRUE(store.open(path));
      ASSERT_TRUE(store.setInt("Money", 250));
      ASSERT_TRUE(store.setString("ads", "AddComponentMenu"));
      // A table of another part, to show that the new file gets the whole database and not just
      // the preferences.
      ASSERT_EQ(sqlite3_exec(store.database(), "CREATE TABLE sequence(pos INTEGER); INSERT INTO sequence VALUES(8);",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      row.remove(path);
      // The first write after the loss has to do the repair itself and still save its own value,
      // so it returns true.
      EXPECT_TRUE(store.setInt("Money", 300));
      EXPECT_TRUE(loggedError(path.string() + " " + row.says)) << allLines();
      // Other parts ask for the connection at each use and get the new file's.
      EXPECT_EQ(sqlite3_exec(store.database(), "UPDATE sequence SET pos = 9", nullptr, nullptr, nullptr), SQLITE_OK);
      EXPECT_TRUE(store.remove("ads"));
      // Still the one owner.
      PreferenceStore second(log);
      EXPECT_FALSE(second.open(path));
    }
    int lines = 0;
    for (const auto& line : sink.lines()) lines += line.text.find(row.says) != std::string::npos;
    // The loss is reported once. The later writes of the same run find the new file in place and
    // stay quiet.
    EXPECT_EQ(lines, 1) << allLines();
    if (row.name == std::string("the whole folder")) {
      // The folder had been made with the default rights, so owner_all can only come from the
      // store making it again.
      EXPECT_EQ(fs::status(sub).permissions(), fs::perms::owner_all);
    }
    sink.clear();
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(anyError()) << allLines();
    EXPECT_EQ(store.getInt("Money"), 300);
    EXPECT_FALSE(store.has("ads"));
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store.database(), "SELECT pos FROM sequence", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The update to 9 was made after the loss, so it is here only if the connection handed out by
    // then belonged to the new file.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 9);
    sqlite3_finalize(stmt);
    if (row.says == std::string("was replaced while the game ran")) {
      bool kept = false;
      for (const auto& e : fs::directory_iterator(sub)) {
        // A file put at the path by someone else might be wanted, so it has to survive under
        // another name with its bytes unchanged.
        kept |= e.path().filename().string().starts_with("prefs.db.replaced-") && readFile(e.path()) == "a file copied over it";
      }
      EXPECT_TRUE(kept) << "the file found at the path was not kept";
    }
  }
}

TEST_F(StoreTest, ADeletedStoreThatCannotBeWrittenAnewFailsItsSetsUntilItCan) {
  const fs::path folder = dir / "tiny";
  fs::create_directory(folder);
  const fs::path path = folder / "prefs.db";
  std::string problem = inChild([&]() -> std::string {
    if (!privateMounts() || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
      return "skip: no private tmpfs here";
    }
    Log childLog;
    RingLogSink childSink;
    childLog.addSink(&childSink);
    std::string out;
    {
      PreferenceStore store(childLog);
      if (!store.open(path) || !store.setInt("Money", 250)) return "cannot set up";
      fs::remove(path);  // its blocks stay taken while the connection holds it
      // Takes the blocks that are left, so the store has no room to write its new file.
      int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
      std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
      // The value has no file to go to, so the set must say false, yet the getter still gives 300
      // for this run.
      if (store.setInt("Money", 300)) out += " a set returned true with nowhere to go;";
      if (!childSink.contains("was deleted while the game ran and could not be written anew")) out += " no line;";
      if (store.getInt("Money") != 300) out += " the value was not kept for the run;";
      fs::remove(folder / "filler");
      // With room again, the next set repairs the store without a reopen. It uses 310 so that the
      // check after the reopen can't be met by an older value.
      if (!store.setInt("Money", 310)) out += " the next set did not write it anew;";
    }
    PreferenceStore again(childLog);
    if (!again.open(path) || again.getInt("Money") != 310) out += " not there after the disk had room;";
    if (!out.empty()) {
      for (const auto& line : childSink.lines()) out += "\n  " + line.text;
    }
    return out;
  });
  if (problem.starts_with("skip: ")) GTEST_SKIP() << problem;
  EXPECT_EQ(problem, "");
}

TEST_F(StoreTest, NewFilesAreTheOwnersOnly) {
  // With this mask a file created with ordinary rights would be readable by other users, so the
  // 0600 below must come from the store.
  mode_t old = umask(022);
  fs::path path = dir / "prefs.db";
  {
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path));
    ASSERT_TRUE(store.setInt("Money", 1));
    // Checked while the store is open, because the -wal and -shm are normally removed when the
    // last connection closes.
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
      EXPECT_EQ(fs::status(path.string() + suffix).permissions(), fs::perms(0600)) << suffix;
    }
  }
  // The mask belongs to the whole process and would carry over into later tests.
  umask(old);
}

// ---- crash test -----------------------------------------------------------------------------

Value roundValue(int i) {
  // The value follows from the step number alone, so the child need send only i and the parent can
  // work out what was written: 3 gives -21, 4 gives 4.1f, 5 gives "value 5 ✓". The three types
  // take turns.
  switch (i % 3) {
    case 0: return int32_t{-7 * i};
    case 1: return static_cast<float>(i) + 0.1f;
    default: return "value " + std::to_string(i) + " ✓";
  }
}

// Step 5 of round 2 is "r2.5". The dot keeps rounds and steps apart, so no key is written twice
// and each round adds to the ones before.
std::string roundKey(int round, int i) { return std::string("r").append(std::to_string(round)).append(".").append(std::to_string(i)); }

// The child: writes one new key and the counter per step, and reports each step whose two
// sets returned true. Runs until killed.
[[noreturn]] void writeUntilKilled(const fs::path& path, int round, int out) {
  Log quiet;
  PreferenceStore store(quiet);
  if (!store.open(path)) _exit(3);
  for (int i = 0; i < 1000000; ++i) {
    if (!set(store, roundKey(round, i), roundValue(i))) _exit(4);
    // Grows from step to step and from round to round as long as a round stays under 100000 steps:
    // round 2, step 17 gives 200017. The parent can therefore compare it with a simple "at least".
    if (!store.setInt("counter", round * 100000 + i)) _exit(5);
    // Reported after both sets have returned, so the pipe can lag behind the store but can't run
    // ahead of it. A write this small goes into a pipe whole, so a kill leaves no partial number.
    if (::write(out, &i, sizeof i) != sizeof i) _exit(6);
  }
  _exit(0);
}

TEST_F(StoreTest, WriterKilledAtRandomMomentsLosesNoReturnedSet) {
  fs::path path = dir / "crash.db";
  unsigned seed = std::random_device{}();
  // The seed appears with any failure, so the same series of delays can be tried again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // Up to 25 ms, so kills may land while the store is still opening as well as in the middle of a
  // write.
  std::uniform_int_distribution<int> delayUs(0, 25000);
  // Kept over all rounds: a later kill or recovery must not cost a value that an earlier round had
  // confirmed.
  std::map<std::string, Value> confirmed;
  int32_t counter = 0;
  int steps = 0;
  for (int round = 0; round < 60; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writeUntilKilled(path, round, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The writer is meant to end by the kill alone. An exit of its own means that an open, a set
    // or a report failed, and the code tells which.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit " << WEXITSTATUS(status);
    int i = 0;
    // Bytes already in the pipe outlive the writer, so they can be read after its death. The loop
    // ends at the end of the pipe, which comes because no writing side is open any more.
    while (::read(fds[0], &i, sizeof i) == sizeof i) {
      confirmed[roundKey(round, i)] = roundValue(i);
      counter = round * 100000 + i;
      ++steps;
    }
    ::close(fds[0]);

    sink.clear();
    PreferenceStore store(log);
    ASSERT_TRUE(store.open(path)) << "round " << round;
    // A log left behind by a kill is the normal case, so the open must recover from it without an
    // error line.
    ASSERT_FALSE(anyError()) << allLines();
    // More is allowed, less is not: the kill may fall after the counter was saved and before the
    // step was reported.
    EXPECT_GE(store.getInt("counter"), counter) << "round " << round;
    for (const auto& [key, v] : confirmed) expectStored(store, key, v);
    // Stops at the first bad round, because each later round would repeat the same failures for
    // every confirmed key.
    if (HasFailure()) return;
  }
  std::printf("crash test: %d confirmed steps over 60 kills\n", steps);
}

TEST_F(StoreTest, DefaultPathFollowsXdgThenHome) {
  // Copies the text, since the pointer from getenv may become invalid once setenv changes that
  // variable. An unset variable is kept apart from an empty one so it can be restored as unset.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(PreferenceStore::defaultPath(), (dir / "xdg" / "sayitright" / "prefs.db").string());
  // Asking for the path also creates the folder, with rights for the owner alone.
  EXPECT_EQ(fs::status(dir / "xdg" / "sayitright").permissions(), fs::perms::owner_all);
  // The XDG rules accept absolute paths only, so a relative one counts as unset and the path falls
  // back to the home folder.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(PreferenceStore::defaultPath(),
            (dir / "home" / ".local" / "share" / "sayitright" / "prefs.db").string());
  EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "sayitright"));
  // The environment is shared with the tests that run after this one, so both variables go back to
  // what they were.
  xdg ? setenv("XDG_DATA_HOME", xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
  home ? setenv("HOME", home->c_str(), 1) : unsetenv("HOME");
}

}  // namespace
