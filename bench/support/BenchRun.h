#pragma once
// What every benchmark program shares: the quick mode CI runs them in, the store files a run
// starts from, and the process's memory.
#include <string>

namespace bench {

// SIR_BENCH_SMOKE=1 (the ctest entries) runs each benchmark once: a benchmark's own minimum
// time or iteration count would otherwise win over --benchmark_min_time.
bool smoke();
double minTime(double seconds);
int iterations(int n);

// Where a store file lives. A store set syncs the disk, so on a busy disk the waits can outweigh
// the game's own work; on tmpfs a sync costs nothing.
enum StoreOn { kDisk = 0, kTmpfs = 1 };
const char* storeName(int on);

// A folder of its own (removed with it) holding a store file, absent until a run makes it, and a
// services file that makes the publisher services load at once, as `services loaded now` does.
class RunFiles {
 public:
  explicit RunFiles(int on);
  ~RunFiles();
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;
  const std::string& prefs() const { return prefs_; }
  const std::string& services() const { return services_; }
  const std::string& dir() const { return dir_; }
  // The store file with its log and index: the next run is a first run again.
  void removeStore() const;

 private:
  std::string dir_, prefs_, services_;
};

// VmRSS and VmHWM of this process, in MiB.
double rssMiB();
double peakRssMiB();

}  // namespace bench
