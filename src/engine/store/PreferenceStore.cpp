#include "engine/store/PreferenceStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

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
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

// Never reuses a name: a second damage within the same second gets "-2", "-3", ...
std::string asideName(const std::string& path) {
  std::string base = path + ".damaged-" + timeStamp();
  std::string name = base;
  for (int n = 2; exists(name) || exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
  return name;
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
  enum class Outcome { Ok, ReadOnly, Damaged, Unavailable };
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

PreferenceStore::PreferenceStore(Log& log) : log_(log) {}

PreferenceStore::~PreferenceStore() { close(); }

// ---- opening --------------------------------------------------------------------------------

bool PreferenceStore::open(const std::string& path) {
  close();
  requestedPath_ = path;
  bool movedAside = false;
  for (;;) {
    Attempt a = attempt(path, path, false);
    if (a.outcome == Attempt::Outcome::ReadOnly) a = attemptReadOnly(path, a.reason);
    if (a.outcome == Attempt::Outcome::Ok) {
      bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
      backing_ = readOnly ? Backing::ReadOnlyFile : Backing::File;
      path_ = path;
      if (readOnly) {
        if (a.reason.empty()) a.reason = "the file is not writable";
        log_.error("prefs: " + path + " is read-only (" + a.reason +
                   "); its values are read but changes will not be saved");
      } else {
        log_.info("prefs: opened " + path + " (" + std::to_string(values_.size()) + " keys)");
      }
      return true;
    }
    if (a.outcome == Attempt::Outcome::Damaged && !movedAside && moveAside(path, a.reason)) {
      movedAside = true;
      continue;
    }
    log_.error("prefs: cannot open " + path + " (" + a.reason +
               "); values are kept in memory for this run and not saved");
    useMemory(Backing::Lost);
    return false;
  }
}

void PreferenceStore::openInMemory() {
  close();
  requestedPath_.clear();
  useMemory(Backing::Memory);
}

PreferenceStore::Attempt PreferenceStore::attempt(const std::string& path,
                                                  const std::string& target, bool readOnly) {
  bool existed = exists(path);
  int flags = readOnly ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)
                       : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(target.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) return failAttempt(rc, existed);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 1000);
  // Nothing is written before the file has been checked and read, so a damaged file is moved
  // aside exactly as it was found.
  bool hasTable = false;
  Attempt a = checkFile(existed, hasTable);
  if (a.outcome == Attempt::Outcome::Ok && hasTable) a = prepareStatements(existed);
  if (a.outcome == Attempt::Outcome::Ok && hasTable) a = loadValues();
  if (a.outcome == Attempt::Outcome::Ok && !readOnly) a = makeWritable(existed, hasTable);
  if (a.outcome != Attempt::Outcome::Ok) return failAttempt(a);
  if (!existed && !readOnly) syncFolder(path);
  return a;
}

PreferenceStore::Attempt PreferenceStore::checkFile(bool existed, bool& hasTable) {
  StepResult check = runOne(db_, "PRAGMA integrity_check");
  if (check.rc != SQLITE_OK) return classify(check.rc, existed);
  if (check.first != "ok") return {Attempt::Outcome::Damaged, "integrity check: " + check.first};
  StepResult version = runOne(db_, "PRAGMA user_version");
  if (version.rc != SQLITE_OK) return classify(version.rc, existed);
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
  if (rc != SQLITE_OK && rc != SQLITE_ERROR) return classify(rc, existed);
  hasTable = rc == SQLITE_OK;
  if (v == kSchemaVersion && !hasTable) {
    return {Attempt::Outcome::Damaged, "the prefs table is missing"};
  }
  return {};
}

// Preparing against the table is also the shape check: a missing column, or a key that is not
// unique, fails here.
PreferenceStore::Attempt PreferenceStore::prepareStatements(bool existed) {
  for (auto [sql, stmt] : {std::pair{kUpsert, &upsert_}, std::pair{kDelete, &delete_}}) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_ERROR) {
      return {Attempt::Outcome::Damaged,
              std::string("the prefs table has the wrong shape: ") + sqlite3_errmsg(db_)};
    }
    if (rc != SQLITE_OK) return classify(rc, existed);
  }
  return {};
}

// WAL: a set appends to the log instead of rewriting pages; FULL: the log is synced at every
// commit, so a set that returned survives a power cut, not just a crash of the game.
PreferenceStore::Attempt PreferenceStore::makeWritable(bool existed, bool hasTable) {
  for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
    int rc = runOne(db_, pragma).rc;
    if (rc != SQLITE_OK) return classify(rc, existed);
  }
  if (hasTable) return {};
  int rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Attempt a = classify(rc, existed);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return a;
  }
  return prepareStatements(existed);
}

// A folder or file that cannot be written: read it as it is. With no -shm and no folder to make
// one in, only an immutable open can read a WAL file; that is safe while no -wal holds changes.
PreferenceStore::Attempt PreferenceStore::attemptReadOnly(const std::string& path,
                                                          const std::string& why) {
  std::string uri = uriFor(path) + "?mode=ro";
  Attempt a = attempt(path, uri, true);
  if (a.outcome != Attempt::Outcome::Ok && a.outcome != Attempt::Outcome::Damaged &&
      !hasContent(path + "-wal")) {
    a = attempt(path, uri + "&immutable=1", true);
  }
  if (a.outcome == Attempt::Outcome::Ok) a.reason = why;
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
  return classify(rc, true);
}

// One row into the map. A row whose value does not fit its type is reported and left out: it
// reads as absent, and the next set of its key replaces it.
void PreferenceStore::loadRow(sqlite3_stmt* stmt) {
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

PreferenceStore::Attempt PreferenceStore::classify(int rc, bool fileExists) const {
  std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return {Attempt::Outcome::Damaged, reason};
    case SQLITE_IOERR:
      // A failed read is the file's fault; a lock or -shm failure is the place's, and moving
      // the file would not help.
      if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ||
          rc == SQLITE_IOERR_CORRUPTFS) {
        return {Attempt::Outcome::Damaged, reason};
      }
      return {Attempt::Outcome::Unavailable, reason};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return {Attempt::Outcome::ReadOnly, reason};
    case SQLITE_CANTOPEN:
      // A file that is there but cannot be opened is unreadable; one that is not there could
      // not be made, and nothing is lost by working in memory.
      return {fileExists ? Attempt::Outcome::Damaged : Attempt::Outcome::Unavailable, reason};
    default:
      return {Attempt::Outcome::Unavailable, reason};
  }
}

PreferenceStore::Attempt PreferenceStore::failAttempt(int rc, bool fileExists) {
  return failAttempt(classify(rc, fileExists));
}

PreferenceStore::Attempt PreferenceStore::failAttempt(Attempt a) {
  // Closing the last connection would fold the -wal into the file: not into a damaged one.
  if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  close();
  return a;
}

bool PreferenceStore::moveAside(const std::string& path, const std::string& reason) {
  std::string aside = asideName(path);
  std::error_code ec;
  fs::rename(path, aside, ec);
  // A -wal left behind would be replayed into the fresh file, so it moves with it or the file
  // is not replaced at all.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (!ec && exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
  }
  if (ec) {
    log_.error("prefs: " + path + " is damaged (" + reason + ") and could not be moved to " +
               aside + ": " + ec.message() + "; it is left as it is");
    return false;
  }
  syncFolder(path);
  log_.error("prefs: " + path + " is damaged (" + reason + "); moved it to " + aside +
             " and started a fresh store");
  return true;
}

void PreferenceStore::useMemory(Backing backing) {
  sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  makeWritable(false, false);
  backing_ = backing;
  path_.clear();
}

void PreferenceStore::close() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  // _v2: statements that other parts still hold keep the connection alive until finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  values_.clear();
  backing_ = Backing::Closed;
  path_.clear();
}

std::string PreferenceStore::defaultPath() {
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : ".";
    }
    base = fs::path(home) / ".local" / "share";
  }
  fs::path dir = base / "sayitright";
  std::error_code ec;
  fs::create_directories(dir, ec);  // a failure shows when the store is opened
  return (dir / "prefs.db").string();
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
  return out;
}

sqlite3* PreferenceStore::database() { return db_; }

const std::string& PreferenceStore::path() const { return path_; }

bool PreferenceStore::durable() const { return backing_ == Backing::File; }

// ---- writing --------------------------------------------------------------------------------

bool PreferenceStore::setInt(std::string_view key, int32_t v) { return write(key, v); }

bool PreferenceStore::setFloat(std::string_view key, float v) { return write(key, v); }

bool PreferenceStore::setString(std::string_view key, std::string_view v) {
  return write(key, std::string(v));
}

bool PreferenceStore::write(std::string_view key, Value v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), std::move(v)).first;
  } else {
    it->second = std::move(v);
  }
  if (!canWrite("save", key)) return false;
  const Value& value = it->second;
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
  return finish(upsert_, "save", key);
}

bool PreferenceStore::remove(std::string_view key) {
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
    default:
      break;
  }
  if (!upsert_) return writeFailed(what, key, path_ + " is read-only");
  // Inside someone else's transaction the write would only be durable at their commit.
  if (sqlite3_get_autocommit(db_) == 0) {
    return writeFailed(what, key, "a transaction is open on the store's connection");
  }
  return true;
}

bool PreferenceStore::finish(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  int rc = sqlite3_step(stmt);
  std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc == SQLITE_DONE) return true;
  return writeFailed(what, key, path_ + ": " + why);
}

bool PreferenceStore::writeFailed(std::string_view what, std::string_view key,
                                  const std::string& why) {
  log_.error("prefs: could not " + std::string(what) + " " + inQuotes(key) + " (" + why +
             "); the change is kept for this run only");
  return false;
}

}  // namespace engine
