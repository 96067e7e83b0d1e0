#include "engine/store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The owner's id as it wrote it; "" when the file holds none (a read-only place, an old file).
std::string ownerId(int fd) {
  char text[24] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string id;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) id += text[i];
  return id;
}

}  // namespace

StoreLock::~StoreLock() { release(); }

StoreLock::State StoreLock::acquire(const std::string& path) {
  release();
  path_ = path;
  reason_.clear();
  // Non-blocking: a FIFO put in its place must not hang the start.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  bool writable = fd >= 0;
  int openError = errno;
  // A read-only place can still hold a lock file from an earlier run; a shared read is enough
  // for flock.
  if (fd < 0 && (openError == EROFS || openError == EACCES)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) {
    reason_ = "cannot make " + path + ": " + std::strerror(openError);
    return State::Unavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    State state = err == EWOULDBLOCK ? State::InUse : State::Unavailable;
    if (state == State::InUse) {
      std::string id = ownerId(fd);
      reason_ = id.empty() ? "another process" : "process " + id;
    } else {
      reason_ = "cannot lock " + path + ": " + std::strerror(err);
    }
    ::close(fd);
    return state;
  }
  if (writable) {
    // Written over the old id, then cut to length, so a reader never finds the file empty.
    std::string id = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size())) {
      int cut = ::ftruncate(fd, static_cast<off_t>(id.size()));
      (void)cut;  // a longer old id after ours is not read: the id ends at the first newline
    }
  }
  fd_ = fd;
  return State::Held;
}

bool StoreLock::inPlace() const {
  if (fd_ < 0) return false;
  struct stat held {}, atPath {};
  return ::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &atPath) == 0 &&
         held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
}

void StoreLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock; the file stays for the next run
  fd_ = -1;
}

}  // namespace engine
