#pragma once
// The one way the game reads a file of its own: scenes, templates, content, service settings,
// controllers, sprites, sounds, fonts, the window placement. Only a regular file is read; the
// open never blocks (a FIFO in a file's place would wait for a writer for ever), the size is
// bounded, and every message names the file.
#include <cstddef>
#include <string>

namespace engine {

// Far above any file the game ships (the largest is under 300 KB) and the largest system font
// it reads (a CJK collection, about 20 MB), low enough that a mistaken file cannot exhaust the
// memory.
constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;

// Reads the whole file at `path` into `out`. False, with `error` naming the file and what is
// wrong, for no file, a directory, a FIFO, a device or a socket, a file past `limit` bytes, or a
// failed read; for example "data/services/services.json: a directory where a file should be".
bool readDataFile(const std::string& path, std::string& out, std::string& error,
                  std::size_t limit = kMaxDataFileBytes);

// Reads at most the first `n` bytes of the file at `path` into `out`, with readDataFile's checks
// and messages; a file of at most n bytes is read whole.
bool readDataFileHead(const std::string& path, std::size_t n, std::string& out, std::string& error,
                      std::size_t limit = kMaxDataFileBytes);

// A whole data file mapped read-only: its bytes are the file's pages, read from the disk when
// first touched and dropped by the kernel when memory is short. Unmapped when it goes.
class MappedDataFile {
 public:
  MappedDataFile() = default;
  ~MappedDataFile();
  MappedDataFile(MappedDataFile&& other) noexcept;
  MappedDataFile& operator=(MappedDataFile&& other) noexcept;
  MappedDataFile(const MappedDataFile&) = delete;
  MappedDataFile& operator=(const MappedDataFile&) = delete;

  const void* data() const { return bytes_; }
  std::size_t size() const { return size_; }
  // Lets the kernel drop the pages read so far (they are the file's: a later read faults them
  // back in from the page cache), so what a reader touched once stops counting as ours.
  void releasePages() const;

 private:
  friend bool mapDataFile(const std::string&, MappedDataFile&, std::string&, std::size_t);
  void* bytes_ = nullptr;
  std::size_t size_ = 0;
};

// Maps the file at `path` into `out`, with readDataFile's checks and messages.
bool mapDataFile(const std::string& path, MappedDataFile& out, std::string& error,
                 std::size_t limit = kMaxDataFileBytes);

// A data file held open and read piece by piece at any offset, each piece copied out: no page
// of the file stays mapped into the reader (FreeType reading a 20 MB font collection a glyph at
// a time). Closed when it goes.
class DataFileReader {
 public:
  DataFileReader() = default;
  ~DataFileReader();
  DataFileReader(DataFileReader&& other) noexcept;
  DataFileReader& operator=(DataFileReader&& other) noexcept;
  DataFileReader(const DataFileReader&) = delete;
  DataFileReader& operator=(const DataFileReader&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  std::size_t size() const { return size_; }
  // Copies up to `n` bytes from `offset` to `out`; the count copied, short only at the end of
  // the file (0 at or past it) or when the read fails.
  std::size_t readAt(std::size_t offset, void* out, std::size_t n) const;

 private:
  friend bool openDataFileReader(const std::string&, DataFileReader&, std::string&, std::size_t);
  int fd_ = -1;
  std::size_t size_ = 0;
};

// Opens the file at `path` into `out`, with readDataFile's checks and messages.
bool openDataFileReader(const std::string& path, DataFileReader& out, std::string& error,
                        std::size_t limit = kMaxDataFileBytes);

// Whether anything is at `path` (a directory or a FIFO too: readDataFile then names it). Never
// throws, unlike std::filesystem::exists on an over-long or unreachable path.
bool pathExists(const std::string& path);

}  // namespace engine
