#pragma once
// What makes a script scale: `include FILE`, named values (`let NAME = ...`, used as ${NAME})
// and blocks (`repeat N`, `for NAME in ...`, `for NAME from A to B`, closed by `end`). The
// driver keeps the names and runs the blocks; this file reads the lines that make them.
#include <cstddef>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DriverScript.h"

namespace app {

// Lines one after the other: a script file streamed, or a block's body held in memory.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line (blank lines and comments come back with no tokens), or nothing at the end.
  virtual std::optional<ScriptLine> next() = 0;
  // The file the lines come from ("" for the main script) and the last line's number.
  virtual const std::string& file() const = 0;
  virtual int lineNumber() const = 0;
};

class ReaderSource : public LineSource {
 public:
  ReaderSource(std::istream& in, std::string file) : reader_(in), file_(std::move(file)) {}
  std::optional<ScriptLine> next() override;
  const std::string& file() const override { return file_; }
  int lineNumber() const override { return reader_.lineNumber(); }

 private:
  ScriptReader reader_;
  std::string file_;
};

class BodySource : public LineSource {
 public:
  BodySource(const std::vector<ScriptLine>& lines, const std::string& file) : lines_(lines), file_(file) {}
  std::optional<ScriptLine> next() override;
  const std::string& file() const override { return file_; }
  int lineNumber() const override { return number_; }

 private:
  const std::vector<ScriptLine>& lines_;
  const std::string& file_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// Whether a command opens a block that `end` closes.
bool opensBlock(const std::string& command);

// The lines of a block up to its matching `end` (nested blocks kept whole); nothing when the
// source ends first.
std::optional<std::vector<ScriptLine>> readBlock(LineSource& source);

// One turn of a block: the names it sets for that turn ({} for repeat).
using Binding = std::vector<std::pair<std::string, std::string>>;
// The turns a `repeat` or `for` line asks for; throws ScriptError for a malformed one.
std::vector<Binding> blockTurns(const ScriptLine& opening);

// A name a script may define: a letter or _, then letters, digits or _.
bool validName(const std::string& name);

// The line with every ${NAME} replaced by its value and split again; a line without ${ comes
// back as it is. Throws ScriptError for a name that has no value.
ScriptLine substitute(const ScriptLine& line, const std::map<std::string, std::string>& values);

}  // namespace app
