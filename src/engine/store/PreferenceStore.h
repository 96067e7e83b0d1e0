#pragma once
// The preference store: a persistent map from text keys to 32-bit ints, 32-bit floats and strings.
// Reads come from memory; every set is written through to SQLite (WAL, synchronous=FULL) before it
// returns, so a set that returned true survives a crash of the process or of the machine. A new
// file costs no sync until its first synced commit. The sets of one game event can share one
// transaction (Group), which may leave its sync to the next synced commit. Main thread only. See
// docs/store.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/StoreLock.h"

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  // The numbers are the ones kept in the file's `type` column.
  enum class Type { None = 0, Int = 1, Float = 2, String = 3 };

  // How soon a group's commit must reach the disk. Now: synced before the commit returns, so a
  // power cut keeps it. Later: written to the file's log at once, which a crash or kill of the
  // game keeps; on the disk with the next synced commit or checkpoint.
  enum class Sync { Now, Later };

  // The sets, removes and other tables' writes (database()) of one game event, in one
  // transaction committed when the outermost group ends. A Now group anywhere in the nesting
  // makes the commit synced. Inside a group a set returns true once its row is in the
  // transaction; a commit that fails is logged with its keys (the values stay in memory). A null
  // store makes an empty group.
  class Group {
   public:
    Group(PreferenceStore* store, Sync sync) : store_(store) {
      if (store_) store_->beginGroup(sync);
    }
    ~Group() {
      if (store_) store_->endGroup();
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    PreferenceStore* store_;
  };

  explicit PreferenceStore(Log& log);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens (creating when absent, 0600) the store at path, after taking its lock (StoreLock on
  // "<path>.lock"). Only a file that SQLite reads and finds to be no database, malformed, or of
  // the wrong schema is damage: it is moved aside next to itself as
  // "<path>.damaged-YYYYMMDD-HHMMSS" (with its -wal/-shm), an error naming both paths is logged,
  // and a fresh store is used. Any other failure (no file descriptor left, an unreadable -wal, a
  // read-only place, a full disk, a lock held by another program) leaves the file as it is and
  // reads it when it can: its sets then fail. Returns false when no file can be read: values
  // live in memory for this run and every set logs an error and returns false. A store that
  // another process holds is not read at all (see inUseBy).
  bool open(const std::string& path);
  // A store that lives in memory only (tests, throw-away runs); its sets succeed.
  void openInMemory();
  // $XDG_DATA_HOME/sayitright/prefs.db, else ~/.local/share/sayitright/prefs.db; creates the
  // folders it needs (0700: the store holds the player's advertising ids).
  static std::string defaultPath();

  // An absent key, or one written as another type, reads as the plain default.
  int32_t getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  std::string getString(std::string_view key) const;

  // True once the value is durable. On failure an error is logged and false returned; the new
  // value is still kept in memory so play goes on, but it is lost when the game ends.
  bool setInt(std::string_view key, int32_t v);
  bool setFloat(std::string_view key, float v);
  bool setString(std::string_view key, std::string_view v);

  // Moves on whenever a value may have changed (a set, a remove, an open or a close): a part that
  // reads a few keys every frame reads them again only when it differs from the one it last saw.
  std::uint64_t revision() const { return revision_; }

  bool has(std::string_view key) const;
  // Forgets the key (absent or not); true once the removal is durable.
  bool remove(std::string_view key);
  Type typeOf(std::string_view key) const;
  std::vector<std::string> keys() const;  // sorted

  // The store's own connection, so other parts can keep their tables in the same file. Ask for
  // it at each use and do not keep it: when the file was deleted or replaced while the game
  // ran, this call (like every set) writes the current state anew at the path and opens a new
  // connection. Null before the first open, and when that rewrite failed. Do not leave a
  // transaction open across calls into the store: a set refuses to run inside one. Leave its
  // commit hook alone: the store's syncs the file before the connection's first synced commit.
  sqlite3* database();
  // The file in use; empty when the store lives in memory.
  const std::string& path() const;
  // True when sets reach a writable file.
  bool durable() const;
  // Empty unless open() found the store held by another running copy of the game: then who
  // holds it ("process 1234"). Nothing was read and every set fails.
  std::string inUseBy() const;

 private:
  using Value = std::variant<int32_t, float, std::string>;
  enum class Backing { Closed, File, ReadOnlyFile, Memory, Lost, InUse };
  struct Attempt;
  struct FileId {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
  };

  // Opening: each attempt either leaves the connection ready and the map loaded, or closes it
  // and says why.
  Attempt attemptWritable(const std::string& path);
  Attempt attempt(const std::string& path, const std::string& target, bool readOnly);
  Attempt openAndRead(const std::string& target, bool readOnly);
  Attempt attemptReadOnly(const std::string& path, const std::string& why);
  Attempt checkFile(bool& hasTable);
  Attempt prepareStatements();
  Attempt loadValues();
  Attempt makeWritable(bool hasTable);
  void loadRow(sqlite3_stmt* stmt);
  Attempt classify(int rc) const;
  Attempt failAttempt(Attempt a);
  bool useFile(const std::string& path, std::string reason);
  void useMemory(Backing backing);
  void closeConnection();
  void close();

  // The file still at its path before a write; else the current state is written anew there.
  bool keepInPlace(std::string& why);
  void rememberFile();
  bool relock(std::string& why);
  bool writeAnew(bool replaced, std::string& why);
  std::string copyDatabase(const std::string& copy);
  bool writeEveryKey();

  void beginGroup(Sync sync);
  bool endGroup();
  bool commitGroup();
  void restoreSync();
  std::string syncLog();
  static int beforeCommit(void* self);
  std::string syncFileOnce();
  std::string failure();
  void dropGroup(const std::string& why);

  const Value* find(std::string_view key) const;
  bool write(std::string_view key, Value v);
  void bindValue(std::string_view key, const Value& value);
  bool canWrite(std::string_view what, std::string_view key);
  bool finish(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  bool writeFailed(std::string_view what, std::string_view key, const std::string& why);

  Log& log_;
  StoreLock lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  Backing backing_ = Backing::Closed;
  std::string path_;
  std::string requestedPath_;
  FileId fileId_;
  std::string inUseBy_;
  // Hashed, not ordered: components read a few keys every frame, and a key's hash costs less
  // than comparing it with half a dozen keys sharing its "LevelN" start. keys() sorts.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values_;
  std::uint64_t revision_ = 0;
  // The open group: its depth, whether its transaction is open, its sync, the keys it wrote
  // (named when its commit fails).
  int groupDepth_ = 0;
  bool groupOpen_ = false;
  bool groupBeganLater_ = false;
  Sync groupSync_ = Sync::Later;
  std::vector<std::string> groupKeys_;
  // The database file as SQLite has it open; whether this connection has synced it (see
  // syncFileOnce), and why that sync failed when it did; whether this connection made the file.
  sqlite3_file* file_ = nullptr;
  bool fileSynced_ = false;
  bool madeHere_ = false;
  std::string fileSyncError_;
};

}  // namespace engine
