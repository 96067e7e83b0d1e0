#pragma once
// A file written a line at a time and kept under a size: the line that would take it past the
// cap first moves it to FILE.1 (an older FILE.1 to FILE.2, and so on; the oldest of `kept` goes),
// so the files together never hold much more than (kept + 1) times the cap. The game's files hold
// advertising ids and play history: the file is the owner's only (0600, a wider one is narrowed).
#include <string>
#include <string_view>

namespace engine {

class CappedFile {
 public:
  CappedFile(std::string path, long maxBytes, int kept);
  ~CappedFile();
  CappedFile(const CappedFile&) = delete;
  CappedFile& operator=(const CappedFile&) = delete;

  // Opens for appending to what is there. "" or why it cannot be written.
  std::string open();
  void close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // The name of the n-th older file: FILE.n.
  std::string olderFile(int n) const { return path_ + "." + std::to_string(n); }

  struct Appended {
    bool written = false;
    bool turned = false;       // the file was full and moved to FILE.1 first
    std::string turnProblem;   // why it could not be moved (then it starts again empty)
    std::string openProblem;   // why it could not be opened again after the turn
    std::string writeProblem;  // why the line could not be written
  };
  // Appends `line` and a newline.
  Appended append(std::string_view line);

 private:
  std::string openAt(int extraFlags);
  std::string turn();

  std::string path_;
  long maxBytes_;
  int kept_;
  int fd_ = -1;
  long size_ = 0;
};

}  // namespace engine
