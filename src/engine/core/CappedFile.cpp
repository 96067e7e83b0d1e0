/*
 * Appends lines to a file and turns it over when the next line would pass the cap. size_ follows
 * the length from the fstat() in openAt(), so append() needs no system call to check the cap. A
 * failed reopening leaves fd_ at -1, and append() then writes nothing until open() succeeds.
 */
#include "engine/core/CappedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

CappedFile::CappedFile(std::string path, long maxBytes, int kept)
    : path_(std::move(path)), maxBytes_(maxBytes), kept_(kept < 1 ? 1 : kept) {}

CappedFile::~CappedFile() { close(); }

std::string CappedFile::open() { return openAt(O_APPEND); }

void CappedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string CappedFile::openAt(int extraFlags) {
  close();
  // Non-blocking, so a FIFO in the file's place fails at once instead of holding the game.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | extraFlags, 0600);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "not a regular file";
  }
  // A file from before the game kept its files private, or made under a wide umask.
  if ((st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
  fd_ = fd;
  size_ = static_cast<long>(st.st_size);
  if (extraFlags & O_TRUNC) size_ = 0;
  return "";
}

std::string CappedFile::turn() {
  close();
  // Oldest first, so no name is overwritten before it has moved: with kept 3, .2 goes to .3, then
  // .1 to .2. Missing files just fail to rename.
  for (int n = kept_ - 1; n >= 1; --n) std::rename(olderFile(n).c_str(), olderFile(n + 1).c_str());
  if (std::rename(path_.c_str(), olderFile(1).c_str()) != 0) return std::strerror(errno);
  return "";
}

CappedFile::Appended CappedFile::append(std::string_view line) {
  Appended out;
  if (fd_ < 0) return out;
  const long bytes = static_cast<long>(line.size()) + 1;
  // An empty file is never turned, so a line longer than the cap is still written. With a cap of
  // 100 and 90 bytes there, 10 characters and the newline make 101 and turn it.
  if (size_ > 0 && size_ + bytes > maxBytes_) {
    out.turned = true;
    out.turnProblem = turn();
    out.openProblem = openAt(O_TRUNC);
    if (fd_ < 0) return out;
  }
  std::string buffer(line);
  buffer += '\n';
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::write(fd_, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.writeProblem = n < 0 ? std::strerror(errno) : "nothing written";
      // Part of the line may be in the file already, and it counts toward the cap.
      size_ += static_cast<long>(done);
      return out;
    }
    done += static_cast<std::size_t>(n);
  }
  size_ += bytes;
  out.written = true;
  return out;
}

}  // namespace engine
