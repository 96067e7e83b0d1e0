/*
 * Validates the ordered level list and keeps a cursor into it, along with the set of level indexes
 * already played. parse() or builtIn() yields the entries that setLevels() takes; attach() reads
 * the cursor and the played set back from the store's database, and save(), next() and moveTo()
 * change memory first, then write through persist(). The cursor is a position in the list, 0 for
 * the first entry, while played levels are recorded by their index value. A saved cursor therefore
 * selects another level if the list is reordered.
 */
#include "services/LevelSequence.h"

#include <sqlite3.h>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace game {

bool LevelSequence::parse(const nlohmann::json& j, const std::string& file, std::vector<LevelEntry>& out,
                          std::string& error) {
  // An empty list is a sequence with nothing left to play: the end scene opens from boot.
  if (!j.is_object() || !j.contains("levels") || !j["levels"].is_array()) {
    error = "services " + file + ": expected a list \"levels\"";
    return false;
  }
  // Entries collect in a local list that replaces out after the last one passes, so a failed parse
  // leaves the caller's list untouched.
  std::vector<LevelEntry> levels;
  std::set<int> seen;
  for (std::size_t i = 0; i < j["levels"].size(); ++i) {
    const auto& e = j["levels"][i];
    const std::string where = "services " + file + ": levels[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("scene") || !e["scene"].is_string() || !e.contains("index") ||
        !e["index"].is_number_integer() || (e.contains("number") && !e["number"].is_number_integer())) {
      error = where + ": needs \"scene\" (text) and \"index\" (integer), and \"number\" (integer) if given";
      return false;
    }
    const auto index = engine::numberAs<int>(e["index"]);
    const auto number = e.contains("number") ? engine::numberAs<int>(e["number"]) : index;
    if (!index || !number) {
      error = where + ": \"index\" and \"number\" fit in 32 bits";
      return false;
    }
    // Index N plays the scene's controller LevelN and number is what the player sees: both count
    // from 1.
    if (*index < 1 || *number < 1) {
      error = where + ": \"index\" " + std::to_string(*index) + " and \"number\" " + std::to_string(*number) +
              ", allowed 1 or more";
      return false;
    }
    LevelEntry le{e["scene"].get<std::string>(), *index, *number};
    // insert().second is false when the index is already in the set. moveTo() stops at the first
    // match, so it could not reach a second entry with the same index.
    if (!seen.insert(le.index).second) {
      error = where + ": index " + std::to_string(le.index) + " is given twice";
      return false;
    }
    levels.push_back(le);
  }
  out = std::move(levels);
  return true;
}

std::vector<LevelEntry> LevelSequence::builtIn() {
  std::vector<LevelEntry> v;
  for (int n = 1; n <= 39; ++n) v.push_back({"Level" + std::to_string(n), n, n});
  return v;
}

void LevelSequence::attach(engine::PreferenceStore* store, engine::Log& log) {
  store_ = store;
  log_ = &log;
  // Both tables, made empty at the first start: made again if a power cut takes them.
  const engine::PreferenceStore::Group saved(store_, engine::PreferenceStore::Sync::Later);
  sqlite3* db = store_ ? store_->database() : nullptr;
  if (!db) return;
  char* err = nullptr;
  if (sqlite3_exec(db,
                   "CREATE TABLE IF NOT EXISTS services_sequence(key TEXT PRIMARY KEY, value INTEGER);"
                   "CREATE TABLE IF NOT EXISTS services_played(level_index INTEGER PRIMARY KEY);",
                   nullptr, nullptr, &err) != SQLITE_OK) {
    log.error(std::string("services: cannot keep the level position: ") + (err ? err : "?"));
    sqlite3_free(err);
    // Without the store, persist() returns early from now on and the game carries on with the
    // position in memory.
    store_ = nullptr;
    return;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM services_sequence WHERE key='cursor'", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    cursor_ = sqlite3_column_int(st, 0);
  // Finalizing null does nothing, and null is what a failed prepare leaves in st, so this runs on
  // both paths. With no saved row, cursor_ keeps the value it had.
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "SELECT level_index FROM services_played", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) played_.insert(sqlite3_column_int(st, 0));
  sqlite3_finalize(st);
  // A cursor past the end is kept as it is: hasCurrent() then answers false, which means the
  // sequence is finished.
  if (cursor_ < 0) cursor_ = 0;
}

// The position and the played levels in one synced transaction: progress survives a power cut.
void LevelSequence::persist() {
  const engine::PreferenceStore::Group saved(store_, engine::PreferenceStore::Sync::Now);
  sqlite3* db = store_ ? store_->database() : nullptr;
  if (!db) return;
  std::string sql = "INSERT INTO services_sequence(key, value) VALUES('cursor', " + std::to_string(cursor_) +
                    ") ON CONFLICT(key) DO UPDATE SET value=excluded.value;";
  // The whole played set is written each time, and rows already in the table are left alone. Only
  // integers go into the SQL text, so nothing needs quoting.
  for (int i : played_) sql += "INSERT OR IGNORE INTO services_played(level_index) VALUES(" + std::to_string(i) + ");";
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK && log_) {
    log_->error(std::string("services: the level position was not saved: ") + (err ? err : "?"));
  }
  sqlite3_free(err);
}

void LevelSequence::save() {
  // Past the end there is nothing to mark, but the position is still written. Call this before
  // next(), which moves on without marking the level played.
  if (const LevelEntry* e = current()) played_.insert(e->index);
  persist();
}

bool LevelSequence::next() {
  // The cursor stops one past the last entry: with 3 levels it goes from 2 to 3 and the result is
  // false, and a further call leaves it at 3.
  if (cursor_ < static_cast<int>(levels_.size())) ++cursor_;
  persist();
  return hasCurrent();
}

bool LevelSequence::moveTo(int index) {
  for (std::size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].index == index) {
      // Turns the level's index into its position: if index 5 is third in the list, the cursor
      // becomes 2.
      cursor_ = static_cast<int>(i);
      persist();
      return true;
    }
  return false;
}

}  // namespace game
