#include "engine/data/Assets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cctype>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/data/DataFile.h"
#include "engine/data/JsonPlace.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool wavLength(std::string_view bytes, double& seconds) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
  std::uint32_t byteRate = 0;
  for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::uint32_t size = le32(b + pos + 4);
    if (std::memcmp(b + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= bytes.size()) byteRate = le32(b + pos + 8 + 8);
    if (std::memcmp(b + pos, "data", 4) == 0) {
      if (byteRate == 0) return false;
      const std::uint32_t avail = static_cast<std::uint32_t>(std::min<std::size_t>(size, bytes.size() - pos - 8));
      seconds = static_cast<double>(avail) / byteRate;
      return true;
    }
    // In size_t: a chunk size near 4 GiB must not wrap back to the same position.
    pos += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return false;
}

bool oggLength(std::string_view bytes, double& seconds) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n < 64 || std::memcmp(b, "OggS", 4) != 0) return false;
  // Identification header: page header (27 + segment table) then "\x01vorbis".
  const std::size_t segs = b[26];
  const std::size_t body = 27 + segs;
  if (body + 16 > n || b[body] != 1 || std::memcmp(b + body + 1, "vorbis", 6) != 0) return false;
  const std::uint32_t rate = le32(b + body + 12);
  if (rate == 0) return false;
  for (std::size_t pos = n - 14; pos > 0; --pos) {
    if (std::memcmp(b + pos, "OggS", 4) == 0) {
      std::uint64_t granule = 0;
      for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[pos + 6 + i];
      // All ones: no packet ends on this page, so it says nothing of the length.
      if (granule == ~std::uint64_t{0}) continue;
      seconds = static_cast<double>(granule) / rate;
      return true;
    }
  }
  return false;
}

bool jsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool jsonPunctuation(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' || c == '"';
}

// Copies text into `out` without the blanks between its tokens (the game's files are indented:
// over half of the level template is blanks, which the parser reads one by one), and returns
// its deepest nesting of arrays and objects, outside strings, up to where it first passes
// `limit`; `at` is then that place in text. A run of blanks between two letters or digits is
// kept as one blank, so no two tokens run together; strings are copied as they are.
int compactJson(const std::string& text, int limit, std::string& out, std::size_t& at) {
  out.resize(text.size());
  char* w = out.data();
  char* const first = w;
  int depth = 0, deepest = 0;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto finish = [&] { out.resize(static_cast<std::size_t>(w - first)); };
  for (const char* p = begin; p < end; ++p) {
    const char c = *p;
    if (c == '"') {
      // The closing quote: the next one not escaped by an odd run of backslashes.
      const char* q = p;
      for (;;) {
        q = static_cast<const char*>(std::memchr(q + 1, '"', static_cast<std::size_t>(end - q - 1)));
        if (!q) {
          q = end - 1;
          break;
        }
        std::size_t slashes = 0;
        while (static_cast<std::size_t>(q - begin) > slashes && *(q - slashes - 1) == '\\') ++slashes;
        if (slashes % 2 == 0) break;
      }
      const auto n = static_cast<std::size_t>(q - p + 1);
      std::memcpy(w, p, n);
      w += n;
      p = q;
      continue;
    }
    if (jsonBlank(c)) {
      const char* next = p + 1;
      while (next < end && jsonBlank(*next)) ++next;
      if (w != first && next < end && !jsonPunctuation(w[-1]) && !jsonPunctuation(*next)) *w++ = ' ';
      p = next - 1;
      continue;
    }
    if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) {
        at = static_cast<std::size_t>(p - begin);
        finish();
        return deepest;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
    *w++ = c;
  }
  finish();
  return deepest;
}

// The leading digits of an SVG length ("1080", "1080px", "12.5"); 0 when there are none or
// they do not fit a float.
float svgLength(std::string_view v) {
  std::size_t n = 0;
  while (n < v.size() && (std::isdigit(static_cast<unsigned char>(v[n])) || v[n] == '.')) ++n;
  try {
    return n ? std::stof(std::string(v.substr(0, n))) : 0;
  } catch (...) {
    return 0;
  }
}

bool svgSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The quoted value of attribute `name` in an SVG start tag; empty when absent. Scanned by hand:
// a regular expression here backtracks or recurses once per character of a long value.
std::string_view svgAttribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !svgSpace(tag[at - 1])) continue;
    std::size_t p = at + name.size();
    while (p < tag.size() && svgSpace(tag[p])) ++p;
    if (p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && svgSpace(tag[p])) ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) continue;
    const std::size_t end = tag.find(tag[p], p + 1);
    if (end == std::string_view::npos) return {};
    return tag.substr(p + 1, end - p - 1);
  }
  return {};
}

// "min-x min-y width height", separated by spaces or commas.
bool svgViewBox(std::string_view v, float& w, float& h) {
  std::vector<std::string_view> parts;
  std::size_t p = 0;
  while (p < v.size() && parts.size() < 5) {
    while (p < v.size() && (svgSpace(v[p]) || v[p] == ',')) ++p;
    std::size_t end = p;
    while (end < v.size() && !svgSpace(v[end]) && v[end] != ',') ++end;
    if (end > p) parts.push_back(v.substr(p, end - p));
    p = end;
  }
  if (parts.size() != 4) return false;
  w = svgLength(parts[2]);
  h = svgLength(parts[3]);
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

bool parseJson(const std::string& text, nlohmann::json& out, std::string& error) {
  std::size_t at = 0;
  std::string compact;
  if (compactJson(text, kMaxJsonDepth, compact, at) > kMaxJsonDepth) {
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    error = "line " + std::to_string(line) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = nlohmann::json::parse(compact);
    return true;
  } catch (const nlohmann::json::exception&) {
  }
  // The message is the text's own, its lines and columns as written.
  try {
    out = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and numbers too large for a double alike.
    error = e.what();
    return false;
  }
  return true;
}

bool clipLength(std::string_view bytes, double& seconds) {
  return wavLength(bytes, seconds) || oggLength(bytes, seconds);
}

bool readClipLength(const std::string& path, double& seconds) {
  std::string bytes, error;
  return readDataFile(path, bytes, error) && clipLength(bytes, seconds);
}

bool readImageSize(const std::string& path, float& w, float& h) {
  std::string bytes, error;
  return readDataFile(path, bytes, error) && imageSize(bytes, w, h);
}

bool imageHeadHolds(std::string_view head) {
  const auto* b = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() > 24 && std::memcmp(b + 1, "PNG", 3) == 0) return true;
  const std::size_t open = head.find("<svg");
  return open != std::string_view::npos && head.find('>', open) != std::string_view::npos;
}

bool imageSize(std::string_view bytes, float& w, float& h) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() > 24 && std::memcmp(b + 1, "PNG", 3) == 0) {
    // IHDR: width and height, big-endian, at most 2^31 - 1 each.
    const std::uint32_t pw = be32(b + 16), ph = be32(b + 20);
    if (pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
    w = static_cast<float>(pw);
    h = static_cast<float>(ph);
    return w > 0 && h > 0;
  }
  const std::size_t open = bytes.find("<svg");
  if (open == std::string_view::npos) return false;
  const std::string_view tag = bytes.substr(open, bytes.find('>', open) - open);
  w = svgLength(svgAttribute(tag, "width"));
  h = svgLength(svgAttribute(tag, "height"));
  if (w <= 0 || h <= 0) svgViewBox(svgAttribute(tag, "viewBox"), w, h);
  return w > 0 && h > 0;
}

AssetStore::AssetStore(std::string dataDir, Log& log) : dataDir_(std::move(dataDir)), log_(log) {}

void AssetStore::rereadData() {
  for (auto& [name, t] : templates_) retired_.push_back(std::shared_ptr<const void>(std::move(t)));
  for (auto& [path, j] : json_) retired_.push_back(std::shared_ptr<const void>(std::move(j)));
  templates_.clear();
  json_.clear();
  jsonErrors_.clear();
}

void AssetStore::leaveDataToTheExit() {
  if (kAddressSanitizer) return;
  rereadData();
  // Held from a static, never freed: the process is about to end.
  static auto* const left = new std::vector<std::shared_ptr<const void>>();
  left->insert(left->end(), std::make_move_iterator(retired_.begin()), std::make_move_iterator(retired_.end()));
  retired_.clear();
}

std::string AssetStore::pathOf(std::string_view relPath) const { return (fs::path(dataDir_) / relPath).string(); }

bool AssetStore::readMedia(const char* kind, const std::string& name, const char* folder,
                           std::initializer_list<const char*> extensions, std::string& path,
                           bool (*headHolds)(std::string_view), std::string& head, MappedDataFile& bytes) {
  constexpr std::size_t kHeadBytes = 4096;
  std::string error;
  auto read = [&](const std::string& p) {
    if (!headHolds) return mapDataFile(p, bytes, error);
    // The whole file when it is no longer than the head; its head when that holds enough.
    if (!readDataFileHead(p, kHeadBytes, head, error)) return false;
    if ((head.size() < kHeadBytes || headHolds(head)) && !head.empty()) return true;
    head.clear();
    return mapDataFile(p, bytes, error);
  };
  for (const char* ext : extensions) {
    // Opened at once, not looked at first (a call less for each of a level's pictures); what
    // cannot be opened is looked at then: no file there means the next extension.
    const std::string p = pathOf(folder + name + ext);
    error.clear();
    if (read(p)) {
      path = p;
      return true;
    }
    if (pathExists(p)) {
      path = p;
      log_.error(std::string(kind) + " " + name + ": " + error);
      return false;
    }
  }
  log_.error(std::string(kind) + " " + name + ": no file " + pathOf(folder + name + *extensions.begin()));
  return false;
}

template <class T, class Measure>
const T* AssetStore::media(std::map<std::string, std::unique_ptr<T>, std::less<>>& cache, std::string_view name,
                           const char* kind, const char* folder, std::initializer_list<const char*> extensions,
                           const char* measured, bool (*headHolds)(std::string_view), Measure measure) {
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  auto item = std::make_unique<T>();
  item->name = std::string(name);
  // Mapped, not read: measuring touches only the pages it looks at (a clip's header, an SVG's
  // first tag). A kind whose measure needs only the file's head reads that instead, and maps
  // the file only when the head does not hold what the measure looks at (a level maps sixty
  // pictures otherwise, each a mapping, a page fault and an unmapping).
  MappedDataFile bytes;
  std::string head;
  if (!readMedia(kind, item->name, folder, extensions, item->path, headHolds, head, bytes)) {
    item->missing = true;
  } else {
    const std::string_view seen = head.empty() ? std::string_view(static_cast<const char*>(bytes.data()), bytes.size()) : head;
    if (!measure(seen, *item)) {
      log_.error(std::string(kind) + " " + item->name + ": cannot read the " + measured + " of " + item->path);
      item->missing = true;
    }
  }
  T* raw = item.get();
  cache[raw->name] = std::move(item);
  return raw;
}

const Sprite* AssetStore::sprite(std::string_view name) {
  return media(sprites_, name, "sprite", "sprites/", {".svg", ".png"}, "size", imageHeadHolds,
               [](std::string_view bytes, Sprite& s) { return imageSize(bytes, s.width, s.height); });
}

const AudioClip* AssetStore::clip(std::string_view name) {
  // A clip's length needs its size or its last page: mapped whole.
  return media(clips_, name, "clip", "sounds/", {".wav", ".ogg"}, "length", nullptr,
               [](std::string_view bytes, AudioClip& c) { return clipLength(bytes, c.length); });
}

const nlohmann::json* AssetStore::json(std::string_view relPath) {
  if (auto it = json_.find(relPath); it != json_.end()) {
    // A file that failed once is not read again; its first error stands.
    if (!it->second) lastError_ = jsonErrors_[std::string(relPath)];
    return it->second.get();
  }
  const nlohmann::json* doc = readJson(relPath);
  if (!doc) {
    json_[std::string(relPath)] = nullptr;
    jsonErrors_[std::string(relPath)] = lastError_;
  }
  return doc;
}

const nlohmann::json* AssetStore::readJson(std::string_view relPath) {
  const std::string p = pathOf(relPath);
  std::string text, error;
  if (!readDataFile(p, text, error)) {
    lastError_ = "data " + error;
    return nullptr;
  }
  auto j = std::make_unique<nlohmann::json>();
  if (!parseJson(text, *j, error)) {
    lastError_ = "data " + p + ": " + describeJsonError(text, error);
    return nullptr;
  }
  auto* raw = j.get();
  json_[std::string(relPath)] = std::move(j);
  return raw;
}

const AnimatorController* AssetStore::controller(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second.get();
  const std::string rel = "anim/" + std::string(name) + ".json";
  const nlohmann::json* j = json(rel);
  if (!j) {
    log_.error("controller " + std::string(name) + ": " + lastError_);
    return nullptr;
  }
  try {
    auto c = std::make_unique<AnimatorController>(AnimatorController::parse(std::string(name), *j));
    for (auto& st : c->states)
      for (auto& tr : st.tracks)
        if (tr.property == "sprite")
          for (auto& k : tr.keys) tr.sprites.push_back(sprite(k.text));
    auto* raw = c.get();
    controllers_[std::string(name)] = std::move(c);
    return raw;
  } catch (const std::exception& e) {
    lastError_ = "controller " + pathOf(rel) + ": " + e.what();
    log_.error(lastError_);
    return nullptr;
  }
}

const SceneTemplate* AssetStore::sceneTemplate(std::string_view name) {
  if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
  const std::string rel = "templates/" + std::string(name) + ".json";
  if (!json(rel)) return nullptr;
  // The template keeps the parsed file itself: a copy would double the largest document in
  // memory and in the teardown. Asked for again as plain JSON, the file is read anew.
  auto cached = json_.find(rel);
  std::unique_ptr<nlohmann::json> j = std::move(cached->second);
  json_.erase(cached);
  auto t = std::make_unique<SceneTemplate>();
  t->name = std::string(name);
  t->path = pathOf(rel);
  if (j->is_array()) {
    t->objects = std::move(*j);
  } else if (j->is_object() && j->contains("objects")) {
    t->objects = std::move((*j)["objects"]);
    t->defines = j->value("defines", nlohmann::json::object());
  } else {
    lastError_ = "template " + t->path + ": expected a list of objects or {\"objects\": [...]}";
    return nullptr;
  }
  auto* raw = t.get();
  templates_[t->name] = std::move(t);
  return raw;
}

const std::string& assetName(const Sprite* s) { return s->name; }
const std::string& assetName(const AudioClip* c) { return c->name; }
const std::string& assetName(const AnimatorController* c) { return c->name; }
const std::string& assetName(const SceneTemplate* t) { return t->name; }

}  // namespace engine
