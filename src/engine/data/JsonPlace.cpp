/*
 * Finds where JSON text stops being valid and puts that place in front of a parser's message. The
 * text is run through a SAX handler that builds no document and keeps one frame per open object or
 * array; at the first error the handler stops, and the frames still open are the path of the value
 * being read. An empty place from jsonErrorPlace tells describeJsonError to hand the message back
 * unchanged.
 */
#include "engine/data/JsonPlace.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Follows the parser through the text, keeping the path of the value it is in; the parser's
// own state is a loop, and so is this, so any depth is safe.
class PlaceFinder : public nlohmann::json::json_sax_t {
 public:
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(false); }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    failed_ = true;
    position_ = position;
    return false;
  }

  bool failed() const { return failed_; }
  std::size_t position() const { return position_; }
  std::string pointer() const {
    nlohmann::json::json_pointer p;
    for (const Frame& f : frames_) p = f.array ? p / f.index : p / f.key;
    return p.to_string();
  }

 private:
  struct Frame {
    bool array;
    std::size_t index = 0;  // elements finished so far
    std::string key;
  };
  // Counts a finished array element, so the index names the one read next: in {"a": [1, 2, x the
  // two numbers leave it at 2 and the place is /a/2. In an object the last key read is the place.
  bool value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool open(bool array) {
    frames_.push_back({array, 0, {}});
    return true;
  }
  // A closed object or array is itself a finished value of the container around it, so the pop has
  // to come before the count.
  bool close() {
    frames_.pop_back();
    return value();
  }
  std::vector<Frame> frames_;
  bool failed_ = false;
  std::size_t position_ = 0;
};

}  // namespace

std::string jsonErrorPlace(const std::string& text) {
  PlaceFinder finder;
  nlohmann::json::sax_parse(text, &finder);
  if (!finder.failed()) return "";
  // The parser counts the byte it stopped at; the line is the one that byte is on.
  const std::size_t end = std::min(finder.position(), text.size());
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
  std::string pointer = finder.pointer();
  constexpr std::size_t kMaxPointer = 200;
  if (pointer.size() > kMaxPointer) pointer = std::string("\u2026").append(pointer, pointer.size() - kMaxPointer);
  return "line " + std::to_string(line) + (pointer.empty() ? "" : ", at " + pointer);
}

std::string describeJsonError(const std::string& text, const std::string& message) {
  const std::string place = jsonErrorPlace(text);
  if (place.empty()) return message;
  std::string plain = message;
  if (plain.rfind("[json.exception.", 0) == 0) {
    const std::size_t close = plain.find("] ");
    if (close != std::string::npos) plain.erase(0, close + 2);
  }
  return place + ": " + plain;
}

}  // namespace engine
