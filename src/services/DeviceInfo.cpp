#include "services/DeviceInfo.h"

#include <sqlite3.h>

#include <cstdio>

#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"

namespace game {

namespace {
// The parts are drawn one statement after another: a function's arguments may be evaluated in
// any order, and one compiler's id would not be another's.
std::string makeId(engine::Random& r) {
  constexpr int kBounds[6] = {0x7fffffff, 0xffff, 0xfff, 0x3fff, 0xffff, 0x7fffffff};
  unsigned part[6];
  for (int i = 0; i < 6; ++i) part[i] = static_cast<unsigned>(r.range(0, kBounds[i]));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%04x%08x", part[0], part[1], part[2], 0x8000 | part[3], part[4],
                part[5]);
  return buf;
}

std::string storedId(sqlite3* db, const char* key, engine::Random& r) {
  if (!db) return makeId(r);
  sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS services_device(key TEXT PRIMARY KEY, value TEXT)", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* st = nullptr;
  std::string value;
  if (sqlite3_prepare_v2(db, "SELECT value FROM services_device WHERE key=?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (!value.empty()) return value;
  value = makeId(r);
  if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO services_device(key, value) VALUES(?, ?)", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  return value;
}
}  // namespace

void DeviceInfo::Created() {
  auto* store = world().service<engine::PreferenceStore>();
  // The table and both ids; a power cut that takes them before the next synced commit means
  // new ids at the next start, as on a new device: nothing of the player's.
  const engine::PreferenceStore::Group saved(store, engine::PreferenceStore::Sync::Later);
  sqlite3* db = store ? store->database() : nullptr;
  AdvertisingID = storedId(db, "advertisingId", world().random());
  UserID = storedId(db, "userId", world().random());
}

}  // namespace game
