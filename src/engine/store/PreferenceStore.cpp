#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/core/UserFolders.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;

// WITHOUT ROWID: the key is the only lookup, so one b-tree is enough.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,  -- 1 int, 2 float, 3 string\n"
    " ivalue INTEGER,"
    " fvalue,  -- no declared type: a REAL column would store -0.0 as 0\n"
    " svalue TEXT"
    ") WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "fvalue = excluded.fvalue, svalue = excluded.svalue";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, ivalue, fvalue, svalue FROM prefs";

std::string inQuotes(std::string_view key) { return std::string("\"").append(key).append("\""); }

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool hasContent(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

// A rename or a new file is durable only once its folder is synced.
void syncFolder(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void syncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Why a place cannot be written, in the player's words; "" when nothing shows. SQLite's own
// reason names only the last call that failed (often the -shm), which misleads here.
std::string placeProblem(const std::string& path) {
  fs::path dir = fs::path(path).parent_path();
  if (dir.empty()) dir = ".";
  struct statvfs fsInfo {};
  if (::statvfs(dir.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY) != 0) {
    return "the file system is read-only";
  }
  if (::access(dir.c_str(), W_OK) != 0) return "the folder " + dir.string() + " is not writable";
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return "the file is not writable";
  return "";
}

// The store holds the player's advertising ids: the files are the owner's only. SQLite gives
// the -wal and -shm the mode of the file, so making the file first is enough.
bool makeOwnerOnlyFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// "file:" URI for SQLite's read-only and immutable modes.
std::string uriFor(const std::string& path) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += hex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri;
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// "<path>.TAG-YYYYMMDD-HHMMSS". Never reuses a name: a second one within the same second gets
// "-2", "-3", ...
std::string asideName(const std::string& path, const std::string& tag) {
  std::string base = path + "." + tag + "-" + timeStamp();
  std::string name = base;
  for (int n = 2; exists(name) || exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves the file (with the logs in `suffixes`) to an unused name beside it; that name, or ""
// with `error` set.
std::string moveAside(const std::string& path, const std::string& tag,
                      std::initializer_list<const char*> suffixes, std::string& error) {
  std::string aside = asideName(path, tag);
  std::error_code ec;
  fs::rename(path, aside, ec);
  for (const char* suffix : suffixes) {
    if (!ec && exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
  }
  if (ec) {
    error = "could not be moved to " + aside + ": " + ec.message();
    return "";
  }
  syncFolder(path);
  return aside;
}

struct StepResult {
  int rc = SQLITE_OK;
  std::string first;  // first column of the first row, if any
};

// Runs one statement to its end.
StepResult runOne(sqlite3* db, const char* sql) {
  StepResult r;
  sqlite3_stmt* stmt = nullptr;
  r.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (r.rc != SQLITE_OK) return r;
  bool firstRow = true;
  while ((r.rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (firstRow && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
      r.first = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    firstRow = false;
  }
  if (r.rc == SQLITE_DONE) r.rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  return r;
}

}  // namespace

struct PreferenceStore::Attempt {
  // Damaged: SQLite read the file and found it is no store. Unavailable: it could not be read
  // now, which says nothing about the file.
  enum class Outcome { Ok, Damaged, Unavailable };
  Outcome outcome = Outcome::Ok;
  std::string reason;
  bool busy = false;  // another program holds SQLite's lock on the file
};

PreferenceStore::PreferenceStore(Log& log) : log_(log) {}

PreferenceStore::~PreferenceStore() { close(); }

// ---- opening --------------------------------------------------------------------------------

bool PreferenceStore::open(const std::string& path) {
  close();
  requestedPath_ = path;
  if (path.empty()) {
    log_.error("prefs: no store path was given; values are kept in memory for this run and not "
               "saved");
    useMemory(Backing::Lost);
    return false;
  }
  StoreLock::State lock = lock_.acquire(path + ".lock");
  if (lock == StoreLock::State::InUse) {
    inUseBy_ = lock_.reason();
    log_.error("prefs: " + path + " is in use by another copy of the game (" + inUseBy_ +
               "); it is left alone");
    useMemory(Backing::InUse);
    return false;
  }
  // Without the lock another copy could be writing it: read it at most, and move nothing.
  const bool owner = lock == StoreLock::State::Held;
  bool movedAside = false;
  for (;;) {
    Attempt a = owner ? attemptWritable(path)
                      : Attempt{Attempt::Outcome::Unavailable, "no lock: " + lock_.reason()};
    if (a.outcome == Attempt::Outcome::Unavailable) {
      std::string place = placeProblem(path);
      a = attemptReadOnly(path, place.empty() ? a.reason : place);
    }
    if (a.outcome == Attempt::Outcome::Ok) return useFile(path, a.reason);
    if (a.outcome == Attempt::Outcome::Damaged && owner && !movedAside) {
      std::string error;
      std::string aside = moveAside(path, "damaged", {"-wal", "-shm", "-journal"}, error);
      if (!aside.empty()) {
        log_.error("prefs: " + path + " is damaged (" + a.reason + "); moved it to " + aside +
                   " and started a fresh store");
        movedAside = true;
        continue;
      }
      log_.error("prefs: " + path + " is damaged (" + a.reason + ") and " + error +
                 "; it is left as it is");
    }
    log_.error("prefs: cannot open " + path + " (" + a.reason +
               "); it is left as it is, and values are kept in memory for this run and not saved");
    useMemory(Backing::Lost);
    return false;
  }
}

void PreferenceStore::openInMemory() {
  close();
  requestedPath_.clear();
  useMemory(Backing::Memory);
}

bool PreferenceStore::useFile(const std::string& path, std::string reason) {
  bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
  backing_ = readOnly ? Backing::ReadOnlyFile : Backing::File;
  path_ = path;
  rememberFile();
  if (readOnly) {
    if (reason.empty()) reason = placeProblem(path);
    if (reason.empty()) reason = "the file is not writable";
    log_.error("prefs: " + path + " is open read-only (" + reason +
               "); its values are read but changes will not be saved");
  } else {
    log_.info("prefs: opened " + path + " (" + std::to_string(values_.size()) + " keys)");
  }
  return true;
}

// A new file is made 0600 first; when it cannot be set up, the empty file goes again.
PreferenceStore::Attempt PreferenceStore::attemptWritable(const std::string& path) {
  bool existed = exists(path);
  bool made = !existed && makeOwnerOnlyFile(path);
  Attempt a = attempt(path, path, false);
  if (a.outcome != Attempt::Outcome::Ok && made && !hasContent(path)) {
    std::error_code ec;
    fs::remove(path, ec);
  }
  // The new name is synced with the first synced commit: SQLite syncs the folder at the -wal's
  // first sync in each run, and the -wal lies beside the file.
  return a;
}

// A failed attempt takes away the empty -wal and the -shm that opening made (even a read-only
// open makes them), so a failed start leaves the folder as it was.
PreferenceStore::Attempt PreferenceStore::attempt(const std::string& path,
                                                  const std::string& target, bool readOnly) {
  const std::string wal = path + "-wal", shm = path + "-shm";
  const bool walExisted = exists(wal), shmExisted = exists(shm);
  Attempt a = openAndRead(target, readOnly);
  if (a.outcome != Attempt::Outcome::Ok) {
    std::error_code ec;
    if (!walExisted && exists(wal) && !hasContent(wal)) fs::remove(wal, ec);
    if (!shmExisted && !exists(wal)) fs::remove(shm, ec);
  }
  return a;
}

PreferenceStore::Attempt PreferenceStore::openAndRead(const std::string& target, bool readOnly) {
  int flags = readOnly ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return failAttempt(classify(rc));
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);
  // Nothing is written before the file has been checked and read, so a damaged file is moved
  // aside exactly as it was found.
  bool hasTable = false;
  Attempt a = checkFile(hasTable);
  if (a.outcome == Attempt::Outcome::Ok && hasTable) a = prepareStatements();
  if (a.outcome == Attempt::Outcome::Ok && hasTable) a = loadValues();
  if (a.outcome == Attempt::Outcome::Ok && !readOnly) a = makeWritable(hasTable);
  if (a.outcome != Attempt::Outcome::Ok) return failAttempt(a);
  return a;
}

PreferenceStore::Attempt PreferenceStore::checkFile(bool& hasTable) {
  StepResult check = runOne(db_, "PRAGMA integrity_check");
  if (check.rc != SQLITE_OK) return classify(check.rc);
  if (check.first != "ok") return {Attempt::Outcome::Damaged, "integrity check: " + check.first};
  StepResult version = runOne(db_, "PRAGMA user_version");
  if (version.rc != SQLITE_OK) return classify(version.rc);
  int v = std::atoi(version.first.c_str());
  if (v > kSchemaVersion) {
    return {Attempt::Outcome::Damaged, "schema version " + std::to_string(v) +
                                           " is newer than this build's " +
                                           std::to_string(kSchemaVersion)};
  }
  // Asked of SQLite itself, not of the schema rows: a damaged row's `type` column can say
  // otherwise while the table is there, and creating it again would be a no-op.
  sqlite3_stmt* probe = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT 1 FROM main.prefs LIMIT 0", -1, &probe, nullptr);
  sqlite3_finalize(probe);
  if (rc != SQLITE_OK && rc != SQLITE_ERROR) return classify(rc);
  hasTable = rc == SQLITE_OK;
  if (v == kSchemaVersion && !hasTable) {
    return {Attempt::Outcome::Damaged, "the prefs table is missing"};
  }
  return {};
}

// Preparing against the table is also the shape check: a missing column, or a key that is not
// unique, fails here.
PreferenceStore::Attempt PreferenceStore::prepareStatements() {
  for (auto [sql, stmt] : {std::pair{kUpsert, &upsert_}, std::pair{kDelete, &delete_}}) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_ERROR) {
      return {Attempt::Outcome::Damaged,
              std::string("the prefs table has the wrong shape: ") + sqlite3_errmsg(db_)};
    }
    if (rc != SQLITE_OK) return classify(rc);
  }
  return {};
}

// WAL: a set appends to the log instead of rewriting pages; FULL: the log is synced at every
// commit, so a set that returned survives a power cut, not just a crash of the game. A file with
// no page yet holds nothing to lose, so it is set up unsynced; its first synced commit syncs it
// (syncFileOnce): a power cut before then leaves an empty file or one taken for damage, and
// nothing of the player's.
PreferenceStore::Attempt PreferenceStore::makeWritable(bool hasTable) {
  const bool fresh = !hasTable && runOne(db_, "PRAGMA page_count").first == "0";
  for (const char* pragma : {fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL", "PRAGMA journal_mode=WAL"}) {
    int rc = runOne(db_, pragma).rc;
    if (rc != SQLITE_OK) return classify(rc);
  }
  if (!hasTable) {
    int rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) rc = runOne(db_, "PRAGMA synchronous=FULL").rc;
    if (rc != SQLITE_OK) {
      Attempt a = classify(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return a;
    }
    Attempt a = prepareStatements();
    if (a.outcome != Attempt::Outcome::Ok) return a;
  }
  file_ = nullptr;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file_);
  fileSynced_ = !file_ || !file_->pMethods;  // in memory: nothing to sync
  madeHere_ = fresh;
  sqlite3_commit_hook(db_, &PreferenceStore::beforeCommit, this);
  return {};
}

// What can be read when the file cannot be written now (a read-only place, a full disk, no lock,
// an unreadable -wal). With no -shm and no folder to make one in, only an immutable open can
// read a WAL file; that is safe while no -wal holds changes. When the -wal cannot be read at
// all, the file is shown as it was before those changes, and the line says so. An immutable
// open takes no lock, so it is not tried while another program holds the file, and what it
// finds is never taken as damage: only a locked read can say that.
PreferenceStore::Attempt PreferenceStore::attemptReadOnly(const std::string& path,
                                                          const std::string& why) {
  std::string uri = uriFor(path) + "?mode=ro";
  Attempt a = attempt(path, uri, true);
  const std::string wal = path + "-wal";
  const bool walUnreadable = hasContent(wal) && ::access(wal.c_str(), R_OK) != 0;
  std::string note = why;
  const bool immutableIsSafe = !a.busy && (!hasContent(wal) || walUnreadable);
  if (a.outcome == Attempt::Outcome::Unavailable && immutableIsSafe) {
    a = attempt(path, uri + "&immutable=1", true);
    if (a.outcome == Attempt::Outcome::Damaged) a.outcome = Attempt::Outcome::Unavailable;
    if (walUnreadable) note += "; the changes in " + wal + " cannot be read and are not shown";
  }
  if (a.outcome == Attempt::Outcome::Ok) a.reason = note;
  if (a.outcome == Attempt::Outcome::Unavailable && a.reason != why) {
    a.reason = why + "; reading it: " + a.reason;
  }
  return a;
}

PreferenceStore::Attempt PreferenceStore::loadValues() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    loadRow(stmt);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_DONE) return {};
  if (rc == SQLITE_ERROR) {
    return {Attempt::Outcome::Damaged,
            std::string("the prefs table has the wrong shape: ") + sqlite3_errmsg(db_)};
  }
  return classify(rc);
}

// One row into the map. A row whose value does not fit its type is reported and left out: it
// reads as absent, and the next set of its key replaces it.
void PreferenceStore::loadRow(sqlite3_stmt* stmt) {
  ++revision_;
  const char* keyText = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
  std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
  int64_t type = sqlite3_column_int64(stmt, 1);
  int ivalueType = sqlite3_column_type(stmt, 2);
  int fvalueType = sqlite3_column_type(stmt, 3);
  int svalueType = sqlite3_column_type(stmt, 4);
  if (type == static_cast<int>(Type::Int) && ivalueType == SQLITE_INTEGER) {
    int64_t v = sqlite3_column_int64(stmt, 2);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      values_.insert_or_assign(std::move(key), static_cast<int32_t>(v));
      return;
    }
  } else if (type == static_cast<int>(Type::Float) &&
             (fvalueType == SQLITE_FLOAT || fvalueType == SQLITE_INTEGER)) {
    values_.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 3)));
    return;
  } else if (type == static_cast<int>(Type::Float) && fvalueType == SQLITE_NULL) {
    // SQLite keeps NaN as NULL.
    values_.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
    return;
  } else if (type == static_cast<int>(Type::String) &&
             (svalueType == SQLITE_TEXT || svalueType == SQLITE_BLOB)) {
    const char* text = static_cast<const char*>(sqlite3_column_blob(stmt, 4));
    int bytes = sqlite3_column_bytes(stmt, 4);
    values_.insert_or_assign(std::move(key),
                             std::string(text ? text : "", static_cast<std::size_t>(bytes)));
    return;
  }
  log_.error("prefs: " + requestedPath_ + ": key " + inQuotes(key) +
             " holds no readable value of type " + std::to_string(type) +
             "; it reads as absent until it is set again");
}

PreferenceStore::Attempt PreferenceStore::classify(int rc) const {
  std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return {Attempt::Outcome::Damaged, reason};
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
      // "unable to open database file" alone does not tell EMFILE from EACCES.
      if (int err = db_ ? sqlite3_system_errno(db_) : 0; err != 0) {
        reason += std::string(": ") + std::strerror(err);
      }
      [[fallthrough]];
    default:
      // A failed read, a lock, a full disk or a place that cannot be written: the file may be
      // sound, and moving it would lose what it holds.
      return {Attempt::Outcome::Unavailable, reason,
              (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED};
  }
}

PreferenceStore::Attempt PreferenceStore::failAttempt(Attempt a) {
  // Closing the last connection would fold the -wal into the file: not into a damaged one.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  closeConnection();
  values_.clear();
  ++revision_;
  return a;
}

void PreferenceStore::useMemory(Backing backing) {
  sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  makeWritable(false);
  backing_ = backing;
  path_.clear();
}

void PreferenceStore::closeConnection() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  file_ = nullptr;
  if (db_) {
    sqlite3_commit_hook(db_, nullptr, nullptr);
    // Closing folds the -wal into the file, syncs the file and deletes the -wal. A file made by
    // this connection that never had a synced commit holds nothing promised to survive a power
    // cut (the next start finds it empty, damaged or whole), so its fold is left unsynced too.
    if (madeHere_ && !fileSynced_ && sqlite3_get_autocommit(db_) != 0)
      sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    // _v2: statements that other parts still hold keep the connection alive until finalized.
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  madeHere_ = false;
}

void PreferenceStore::close() {
  closeConnection();
  lock_.release();
  values_.clear();
  ++revision_;
  backing_ = Backing::Closed;
  path_.clear();
  inUseBy_.clear();
  fileId_ = {};
}

std::string PreferenceStore::defaultPath() {
  return (fs::path(userFolder("XDG_DATA_HOME", ".local/share")) / "prefs.db").string();
}

// ---- reading --------------------------------------------------------------------------------

const PreferenceStore::Value* PreferenceStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

int32_t PreferenceStore::getInt(std::string_view key) const {
  const Value* v = find(key);
  const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
  return i ? *i : 0;
}

float PreferenceStore::getFloat(std::string_view key) const {
  const Value* v = find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : 0.0f;
}

std::string PreferenceStore::getString(std::string_view key) const {
  const Value* v = find(key);
  const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
  return s ? *s : std::string();
}

bool PreferenceStore::has(std::string_view key) const { return find(key) != nullptr; }

PreferenceStore::Type PreferenceStore::typeOf(std::string_view key) const {
  const Value* v = find(key);
  return v ? static_cast<Type>(v->index() + 1) : Type::None;
}

std::vector<std::string> PreferenceStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(key);
  std::sort(out.begin(), out.end());
  return out;
}

sqlite3* PreferenceStore::database() {
  if (groupOpen_) return db_;  // checked when the group began; its transaction is open
  std::string why;
  if (keepInPlace(why)) return db_;
  log_.error("prefs: " + why + "; other tables of the store are not saved");
  return nullptr;
}

const std::string& PreferenceStore::path() const { return path_; }

bool PreferenceStore::durable() const { return backing_ == Backing::File; }

std::string PreferenceStore::inUseBy() const { return inUseBy_; }

// ---- writing --------------------------------------------------------------------------------

bool PreferenceStore::setInt(std::string_view key, int32_t v) { return write(key, v); }

bool PreferenceStore::setFloat(std::string_view key, float v) { return write(key, v); }

bool PreferenceStore::setString(std::string_view key, std::string_view v) {
  return write(key, std::string(v));
}

bool PreferenceStore::write(std::string_view key, Value v) {
  ++revision_;
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(v)).first;
  } else {
    it->second = std::move(v);
  }
  if (!canWrite("save", key)) return false;
  bindValue(key, it->second);
  return finish(upsert_, "save", key);
}

void PreferenceStore::bindValue(std::string_view key, const Value& value) {
  sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()) + 1);
  sqlite3_bind_null(upsert_, 3);
  sqlite3_bind_null(upsert_, 4);
  sqlite3_bind_null(upsert_, 5);
  if (const int32_t* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    // Every float is exactly a double, so it reads back bit for bit.
    sqlite3_bind_double(upsert_, 4, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text64(upsert_, 5, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
}

bool PreferenceStore::remove(std::string_view key) {
  ++revision_;
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (!canWrite("remove", key)) return false;
  sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  return finish(delete_, "remove", key);
}

bool PreferenceStore::canWrite(std::string_view what, std::string_view key) {
  switch (backing_) {
    case Backing::Closed:
      return writeFailed(what, key, "the store is not open");
    case Backing::Lost:
      return writeFailed(what, key, "no store file could be opened at " + requestedPath_);
    case Backing::InUse:
      return writeFailed(what, key, requestedPath_ + " is in use by another copy of the game");
    default:
      break;
  }
  if (!upsert_) return writeFailed(what, key, path_ + " is read-only");
  if (groupOpen_) return true;  // the group's own transaction, checked when it began
  // Inside someone else's transaction the write would only be durable at their commit.
  if (sqlite3_get_autocommit(db_) == 0) {
    return writeFailed(what, key, "a transaction is open on the store's connection");
  }
  std::string why;
  return keepInPlace(why) || writeFailed(what, key, why);
}

// ---- a store deleted or replaced while the game runs ----------------------------------------

// A write into a file that is no longer at its path "succeeds" and is gone when the game ends;
// a lock file that is gone lets a second copy start. One stat each per write is cheap next to
// the commit's sync.
bool PreferenceStore::keepInPlace(std::string& why) {
  if (backing_ != Backing::File) return true;
  struct stat st {};
  const bool found = ::stat(path_.c_str(), &st) == 0;
  const bool fileInPlace = found && FileId{st.st_dev, st.st_ino} == fileId_;
  if (fileInPlace && lock_.inPlace()) return true;
  if (!relock(why)) return false;
  return fileInPlace || writeAnew(found, why);
}

// Taken right after the open, so the identity is that of the file SQLite has open.
void PreferenceStore::rememberFile() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) fileId_ = {st.st_dev, st.st_ino};
}

bool PreferenceStore::relock(std::string& why) {
  if (lock_.inPlace()) return true;
  makePrivateFolders(fs::path(path_).parent_path());  // the whole folder may have gone
  StoreLock::State state = lock_.acquire(path_ + ".lock");
  if (state == StoreLock::State::Held) return true;
  if (state == StoreLock::State::InUse) {
    why = path_ + ".lock was deleted while the game ran and another copy of the game (" +
          lock_.reason() + ") has taken the store since";
    inUseBy_ = lock_.reason();
    // Nothing more may reach the file, not even through database().
    closeConnection();
    useMemory(Backing::InUse);
  } else {
    why = "the lock of " + path_ + " was deleted while the game ran and cannot be taken again (" +
          lock_.reason() + ")";
  }
  return false;
}

// The whole database (the other parts' tables too) is copied from the connection, which still
// reads the old file, to a new file that then takes the path; the keys held in memory go over
// it, so a change whose write had failed is kept as well.
bool PreferenceStore::writeAnew(bool replaced, std::string& why) {
  const std::string what = replaced ? " was replaced" : " was deleted";
  const std::string copy = path_ + ".rewrite";
  std::string error = copyDatabase(copy);
  // A file put at the path is kept; if it cannot be, it is not overwritten either.
  std::string aside;
  if (error.empty() && replaced) aside = moveAside(path_, "replaced", {}, error);
  if (!error.empty()) {
    std::error_code ec;
    fs::remove(copy, ec);
    why = path_ + what + " while the game ran and could not be written anew (" + error + ")";
    return false;
  }
  // The old connection's -wal and -shm are still at the path; a new file would take that log
  // for its own and replay it. Its changes are all in the copy.
  closeConnection();
  std::error_code ec;
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(path_ + suffix, ec);
  fs::rename(copy, path_, ec);
  syncFolder(path_);
  auto held = std::move(values_);
  values_.clear();
  Attempt a = ec ? Attempt{Attempt::Outcome::Unavailable, ec.message()}
                 : attempt(path_, path_, false);
  values_ = std::move(held);
  if (a.outcome != Attempt::Outcome::Ok || !writeEveryKey()) {
    why = path_ + what + " while the game ran and could not be written anew (" +
          (a.reason.empty() ? failure() : a.reason) + ")";
    closeConnection();
    useMemory(Backing::Lost);
    return false;
  }
  rememberFile();
  log_.error("prefs: " + path_ + what + " while the game ran; wrote its " +
             std::to_string(values_.size()) + " keys to it anew" +
             (aside.empty() ? "" : " and moved the file found there to " + aside));
  return true;
}

// The whole database, as the connection reads it, into a new 0600 file; "" or what failed.
std::string PreferenceStore::copyDatabase(const std::string& copy) {
  std::error_code ec;
  fs::remove(copy, ec);  // left by a run that stopped half way
  if (!makeOwnerOnlyFile(copy)) return "cannot make " + copy + ": " + std::strerror(errno);
  sqlite3_stmt* vacuum = nullptr;
  int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &vacuum, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(vacuum, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(vacuum);
  }
  std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
  sqlite3_finalize(vacuum);
  if (error.empty()) syncFile(copy);
  return error;
}

bool PreferenceStore::writeEveryKey() {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const auto& [key, value] : values_) {
    bindValue(key, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc != SQLITE_DONE) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PreferenceStore::finish(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  int rc = sqlite3_step(stmt);
  std::string why = rc == SQLITE_DONE ? std::string() : failure();
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) {
    if (groupOpen_) groupKeys_.emplace_back(key);
    return true;
  }
  if (groupOpen_) dropGroup(why);
  return writeFailed(what, key, path_ + ": " + why);
}

// ---- groups ---------------------------------------------------------------------------------

void PreferenceStore::beginGroup(Sync sync) {
  if (groupDepth_++ > 0) {
    if (sync == Sync::Now) groupSync_ = Sync::Now;
    return;
  }
  groupSync_ = sync;
  groupKeys_.clear();
  // A store that cannot take the group's writes leaves each set to go alone and say why.
  if (!db_ || !upsert_ || backing_ == Backing::Closed || backing_ == Backing::Lost || backing_ == Backing::InUse) return;
  if (sqlite3_get_autocommit(db_) == 0) return;
  std::string why;
  if (!keepInPlace(why)) return;
  // SQLite takes the sync level only outside a transaction: it is chosen here, for the commit.
  groupBeganLater_ = sync == Sync::Later;
  if (groupBeganLater_) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  groupOpen_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!groupOpen_) restoreSync();
}

void PreferenceStore::restoreSync() {
  if (groupBeganLater_) sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  groupBeganLater_ = false;
}

bool PreferenceStore::endGroup() {
  if (groupDepth_ == 0 || --groupDepth_ > 0 || !groupOpen_) return true;
  return commitGroup();
}

// A Later commit is written without a sync: the -wal's bytes are in the kernel when it returns,
// and the next synced commit (or checkpoint) syncs the whole log, this commit's part too. A group
// that began Later and was made Now inside syncs the log itself after the commit.
bool PreferenceStore::commitGroup() {
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  std::string why = rc == SQLITE_OK ? std::string() : failure();
  if (rc == SQLITE_OK && groupBeganLater_ && groupSync_ == Sync::Now) why = syncLog();
  if (rc != SQLITE_OK || !why.empty()) {
    dropGroup(why);
    return false;
  }
  restoreSync();
  groupOpen_ = false;
  groupKeys_.clear();
  return true;
}

// The -wal as SQLite has it open, synced as a FULL commit would.
std::string PreferenceStore::syncLog() {
  sqlite3_file* log = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log || !log->pMethods)
    return {};  // no log file: a store in memory
  const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
  return rc == SQLITE_OK ? std::string() : "the log could not be synced: " + std::string(sqlite3_errstr(rc));
}

// SQLite drops a -wal whose file has no page, synced commits and all: so the file itself is
// synced before this connection's first synced commit. A new file was set up unsynced, and an
// earlier run cut short by a power cut may have left it so; a file already on the disk costs
// next to nothing to sync again.
std::string PreferenceStore::syncFileOnce() {
  if (fileSynced_) return {};
  const int rc = file_->pMethods->xSync(file_, SQLITE_SYNC_NORMAL);
  if (rc != SQLITE_OK) return "the file could not be synced: " + std::string(sqlite3_errstr(rc));
  fileSynced_ = true;
  return {};
}

// Before every commit on the connection, the store's own and other tables' alike. A Later
// group's commit is not synced, so the file can wait for a synced one; a Later group made Now
// syncs its log after the commit, and the file here. Non-zero turns the commit into a rollback.
int PreferenceStore::beforeCommit(void* self) {
  auto* store = static_cast<PreferenceStore*>(self);
  if (store->groupOpen_ && store->groupBeganLater_ && store->groupSync_ == Sync::Later) return 0;
  store->fileSyncError_ = store->syncFileOnce();
  return store->fileSyncError_.empty() ? 0 : 1;
}

// Why the last statement failed: a failed sync of the file, or SQLite's own words.
std::string PreferenceStore::failure() {
  if (!fileSyncError_.empty()) return std::exchange(fileSyncError_, {});
  return sqlite3_errmsg(db_);
}

// The group's transaction is rolled back (SQLite may have done so already); the keys it held
// are named, and the rest of the group's sets go one by one.
void PreferenceStore::dropGroup(const std::string& why) {
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  restoreSync();
  groupOpen_ = false;
  if (!groupKeys_.empty()) {
    std::string names;
    for (const auto& k : groupKeys_) names += (names.empty() ? "" : ", ") + inQuotes(k);
    log_.error("prefs: could not save " + names + " (" + path_ + ": " + why + "); the changes are kept for this run only");
  }
  groupKeys_.clear();
}

bool PreferenceStore::writeFailed(std::string_view what, std::string_view key,
                                  const std::string& why) {
  log_.error("prefs: could not " + std::string(what) + " " + inQuotes(key) + " (" + why +
             "); the change is kept for this run only");
  return false;
}

}  // namespace engine
