/*
 * Gives a benchmark run its own temporary folder, with a store path and a ready services file, and
 * deletes it at the end. The quick mode is read from the environment at each call and cuts times
 * and counts down. Memory figures are read from Linux's /proc/self/status.
 */
#include "BenchRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <stdlib.h>

namespace bench {

namespace fs = std::filesystem;

bool smoke() {
  const char* s = std::getenv("SIR_BENCH_SMOKE");
  // Unset, empty and exactly "0" mean off; anything else, even "false", turns the quick mode on.
  return s && *s && std::string(s) != "0";
}

// Benchmark's runner stops after the first iteration that took longer than this.
double minTime(double seconds) { return smoke() ? 1e-9 : seconds; }
int iterations(int n) { return smoke() ? 1 : n; }

const char* storeName(int on) { return on == kTmpfs ? "tmpfs" : "disk"; }

RunFiles::RunFiles(int on) {
  const fs::path base = on == kTmpfs && fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string tmpl = (base / "sir-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("bench: cannot make a folder in " + base.string());
  dir_ = tmpl;
  prefs_ = (fs::path(dir_) / "prefs.db").string();
  services_ = (fs::path(dir_) / "services.json").string();
  std::ofstream(services_) << R"({"loaded": "now"})";
}

RunFiles::~RunFiles() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void RunFiles::removeStore() const {
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((prefs_ + suffix).c_str());
}

namespace {
double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kb = 0;
  // Reads word by word: the number after the field's name is in kB, so 2048 gives 2 MiB. A field
  // not found gives 0.
  while (status >> key)
    if (key == field) {
      status >> kb;
      break;
    }
  return kb / 1024.0;
}
}  // namespace

double rssMiB() { return statusMiB("VmRSS:"); }
double peakRssMiB() { return statusMiB("VmHWM:"); }

}  // namespace bench
