#pragma once
// One owner per store: an exclusive flock(2) on a lock file beside it. The kernel drops the lock
// with the process however it ends (a kill, a crash), so nothing stale is ever left to clear by
// hand. The file stays; it only holds the owner's process id, for the message another copy shows.
#include <string>

namespace engine {

class StoreLock {
 public:
  enum class State { Held, InUse, Unavailable };

  StoreLock() = default;
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  // Takes the lock on `path`, making the file (0600) when it is absent. InUse: another process
  // (or another store of this one) holds it. Unavailable: no lock file can be had here, for
  // example in a read-only folder that has none, or with no file descriptor left.
  State acquire(const std::string& path);
  // False once the held file is no longer the one at its path (deleted or replaced), so a new
  // copy of the game could take a lock of its own.
  bool inPlace() const;
  void release();
  bool held() const { return fd_ >= 0; }
  // After InUse: "process N" when the owner wrote its id, else "another process". After
  // Unavailable: what failed.
  const std::string& reason() const { return reason_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string reason_;
};

}  // namespace engine
