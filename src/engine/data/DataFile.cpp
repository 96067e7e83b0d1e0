#include "engine/data/DataFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// What is at a path that is not a regular file, in the words of the message.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string notAFile(const std::string& path, mode_t mode) {
  return path + ": " + kindOf(mode) + " where a file should be";
}

std::string tooLarge(const std::string& path, std::size_t limit) {
  return path + ": larger than the " + std::to_string(limit) + " bytes a data file may have";
}

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a regular file of at most `limit` bytes for reading; its size in `size`. False with
// `error` naming the file otherwise.
bool openDataFile(const std::string& path, Descriptor& file, std::size_t& size, std::string& error,
                  std::size_t limit) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) {
    const int err = errno;
    struct stat st {};
    // A socket cannot be opened at all (ENXIO); say what it is rather than the errno's words.
    if (err != ENOENT && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) error = notAFile(path, st.st_mode);
    else error = path + (err == ENOENT ? ": no such file" : ": cannot open: " + std::string(std::strerror(err)));
    return false;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = notAFile(path, st.st_mode);
    return false;
  }
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > limit) {
    error = tooLarge(path, limit);
    return false;
  }
  size = static_cast<std::size_t>(st.st_size);
  return true;
}

}  // namespace

bool readDataFile(const std::string& path, std::string& out, std::string& error, std::size_t limit) {
  out.clear();
  Descriptor file{-1};
  std::size_t size = 0;
  if (!openDataFile(path, file, size, error, limit)) return false;
  // One read of the size given (room for the end-of-file read too, so nothing is copied); a
  // file that grows meanwhile is read on, to the limit.
  out.reserve(size + 4096);
  out.resize(size);
  std::size_t have = 0;
  for (;;) {
    if (have == out.size()) out.resize(have + 4096);
    const ssize_t n = ::read(file.fd, out.data() + have, out.size() - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = path + ": cannot read: " + std::strerror(errno);
      out.clear();
      return false;
    }
    have += static_cast<std::size_t>(n);
    if (have > limit) {
      error = tooLarge(path, limit);
      out.clear();
      return false;
    }
  }
  out.resize(have);
  return true;
}

bool readDataFileHead(const std::string& path, std::size_t n, std::string& out, std::string& error, std::size_t limit) {
  out.clear();
  DataFileReader file;
  if (!openDataFileReader(path, file, error, limit)) return false;
  out.resize(std::min(n, file.size()));
  out.resize(file.readAt(0, out.data(), out.size()));
  return true;
}

MappedDataFile::~MappedDataFile() {
  if (bytes_) ::munmap(bytes_, size_);
}

MappedDataFile::MappedDataFile(MappedDataFile&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
  other.bytes_ = nullptr;
  other.size_ = 0;
}

MappedDataFile& MappedDataFile::operator=(MappedDataFile&& other) noexcept {
  if (this != &other) {
    if (bytes_) ::munmap(bytes_, size_);
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

void MappedDataFile::releasePages() const {
  if (bytes_ && size_ > 0) ::madvise(bytes_, size_, MADV_DONTNEED);
}

bool mapDataFile(const std::string& path, MappedDataFile& out, std::string& error, std::size_t limit) {
  out = MappedDataFile();
  Descriptor file{-1};
  std::size_t size = 0;
  if (!openDataFile(path, file, size, error, limit)) return false;
  if (size == 0) return true;  // nothing to map; the caller finds no content
  void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (bytes == MAP_FAILED) {
    error = path + ": cannot map: " + std::strerror(errno);
    return false;
  }
  out.bytes_ = bytes;  // the mapping outlives the descriptor
  out.size_ = size;
  return true;
}

DataFileReader::~DataFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

DataFileReader::DataFileReader(DataFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

DataFileReader& DataFileReader::operator=(DataFileReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

std::size_t DataFileReader::readAt(std::size_t offset, void* out, std::size_t n) const {
  std::size_t have = 0;
  while (fd_ >= 0 && have < n) {
    const ssize_t got = ::pread(fd_, static_cast<char*>(out) + have, n - have, static_cast<off_t>(offset + have));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  return have;
}

bool openDataFileReader(const std::string& path, DataFileReader& out, std::string& error, std::size_t limit) {
  out = DataFileReader();
  Descriptor file{-1};
  std::size_t size = 0;
  if (!openDataFile(path, file, size, error, limit)) return false;
  out.fd_ = std::exchange(file.fd, -1);
  out.size_ = size;
  return true;
}

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace engine
