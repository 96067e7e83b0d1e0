// The preference store against a raw SQLite upsert in the same mode (WAL, the same pragmas, a
// kept prepared statement, the same table), and a read from memory against a plain map. The files go to TMPDIR (or
// /tmp): point it at the disk you care about, since a set costs one sync of the log.
//   cmake --build --preset release --target bench_store && ./build/bench_store
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/BenchRun.h"

#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
 public:
  BenchFolder() {
    std::string tmpl = (fs::temp_directory_path() / "sir-bench-store-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string file() const { return (dir_ / "prefs.db").string(); }

 private:
  fs::path dir_;
};

// 1 = NORMAL, 2 = FULL, as SQLite numbers them.
const char* syncName(int64_t level) { return level == 2 ? "FULL" : "NORMAL"; }

void BM_RawUpsert(benchmark::State& state) {
  BenchFolder folder;
  sqlite3* db = nullptr;
  sqlite3_open_v2(folder.file().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
                      syncName(state.range(0)) +
                      ";"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                      " ivalue INTEGER, fvalue, svalue TEXT) WITHOUT ROWID;";
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v3(db,
                     "INSERT INTO prefs(key, type, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5) "
                     "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
                     "fvalue = excluded.fvalue, svalue = excluded.svalue",
                     -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  int32_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(upsert, 1, "Money", 5, SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, 1);
    sqlite3_bind_int(upsert, 3, i++);
    sqlite3_bind_null(upsert, 4);
    sqlite3_bind_null(upsert, 5);
    if (sqlite3_step(upsert) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    sqlite3_reset(upsert);
  }
  state.SetLabel(syncName(state.range(0)));
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

void BM_SetInt(benchmark::State& state) {
  BenchFolder folder;
  engine::Log log;
  engine::PreferenceStore store(log);
  if (!store.open(folder.file()) || !store.durable()) return state.SkipWithError("cannot open the store on a file");
  if (state.range(0) != 2) {
    sqlite3_exec(store.database(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  int32_t i = 0;
  for (auto _ : state) {
    if (!store.setInt("Money", i++)) {
      state.SkipWithError("set failed");
      break;
    }
  }
  state.SetLabel(syncName(state.range(0)));
}

void BM_GetInt(benchmark::State& state) {
  engine::Log log;
  engine::PreferenceStore store(log);
  store.openInMemory();
  // About as many keys as the game keeps.
  for (int k = 0; k < 40; ++k) store.setInt("Level" + std::to_string(k) + "Fill", k);
  store.setInt("Money", 250);
  for (auto _ : state) benchmark::DoNotOptimize(store.getInt("Money"));
  if (store.getInt("Money") != 250) state.SkipWithError("the store read back another value");
}

void BM_PlainMapGet(benchmark::State& state) {
  std::map<std::string, int32_t, std::less<>> values;
  for (int k = 0; k < 40; ++k) values["Level" + std::to_string(k) + "Fill"] = k;
  values["Money"] = 250;
  const std::string_view key = "Money";
  for (auto _ : state) {
    auto it = values.find(key);
    benchmark::DoNotOptimize(it == values.end() ? 0 : it->second);
  }
}

}  // namespace

BENCHMARK(BM_RawUpsert)->ArgName("sync")->Arg(1)->Arg(2)->UseRealTime()->MinTime(bench::minTime(2.0));
BENCHMARK(BM_SetInt)->ArgName("sync")->Arg(1)->Arg(2)->UseRealTime()->MinTime(bench::minTime(2.0));
BENCHMARK(BM_GetInt);
BENCHMARK(BM_PlainMapGet);
