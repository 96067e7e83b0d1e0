#include "engine/text/FontSet.h"

#include <algorithm>
#include <system_error>

#include "engine/data/DataFile.h"

namespace engine::text {

namespace fs = std::filesystem;

namespace {

constexpr int kProbeSize = 16;  // glyph coverage does not depend on the size
constexpr int kLargestPixelSize = 2048;

// File names by preference. An empty list means the style is synthesised from the regular face.
struct FaceFiles {
  std::vector<const char*> regular, bold, italic, boldItalic;
  const char* family;  // face inside a collection, "" for a single-face file
};

const FaceFiles& faceFiles(int face) {
  static const FaceFiles sans{{"NotoSans-Regular.ttf"},
                              {"NotoSans-Bold.ttf"},
                              {"NotoSans-Italic.ttf"},
                              {"NotoSans-BoldItalic.ttf"},
                              ""};
  static const FaceFiles arabic{{"NotoSansArabic-Regular.ttf", "NotoNaskhArabic-Regular.ttf"},
                                {"NotoSansArabic-Bold.ttf", "NotoNaskhArabic-Bold.ttf"},
                                {},
                                {},
                                ""};
  static const FaceFiles cjk[] = {
      {{"NotoSansCJK-Regular.ttc"}, {"NotoSansCJK-Bold.ttc"}, {}, {}, "Noto Sans CJK JP"},
      {{"NotoSansCJK-Regular.ttc"}, {"NotoSansCJK-Bold.ttc"}, {}, {}, "Noto Sans CJK KR"},
      {{"NotoSansCJK-Regular.ttc"}, {"NotoSansCJK-Bold.ttc"}, {}, {}, "Noto Sans CJK SC"},
      {{"NotoSansCJK-Regular.ttc"}, {"NotoSansCJK-Bold.ttc"}, {}, {}, "Noto Sans CJK TC"},
      {{"NotoSansCJK-Regular.ttc"}, {"NotoSansCJK-Bold.ttc"}, {}, {}, "Noto Sans CJK HK"},
  };
  if (face == Arabic) return arabic;
  if (isCjkFace(face)) return cjk[face - CjkJapanese];
  return sans;
}

std::string joined(const std::vector<const char*>& names, const char* separator) {
  std::string out;
  for (const char* name : names) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out;
}

}  // namespace

bool isCjkFace(int face) { return face >= CjkJapanese && face <= CjkHongKong; }

FaceMetrics faceMetrics(int face) {
  // Measured on the Noto faces: accented capitals and descenders for Latin, hamza and the dots
  // under yeh for Arabic, the ideographic em box for CJK.
  if (face == Arabic) return {0.92f, 0.42f, 1.2f};
  if (isCjkFace(face)) return {0.88f, 0.12f, 1.0f};
  return {0.90f, 0.25f, 1.0f};
}

std::vector<fs::path> defaultFontRoots() { return {"/usr/share/fonts", "/usr/local/share/fonts"}; }

FontSet::FontSet(Log& log, std::vector<fs::path> roots) : log_(log), roots_(std::move(roots)) {}

FontSet::~FontSet() { clear(); }

TTF_Font* FontSet::font(int face, int pixelSize, bool bold, bool italic) {
  if (face < 0 || face >= FontFaceCount) face = Sans;
  const int px = std::clamp(pixelSize, 1, kLargestPixelSize);
  // Layout asks for the same few fonts many times: skip resolving file names then.
  const uint64_t request = static_cast<uint64_t>(face) << 32 | static_cast<uint64_t>(px) << 2 |
                           static_cast<uint64_t>(bold) << 1 | static_cast<uint64_t>(italic);
  if (auto known = requests_.find(request); known != requests_.end()) {
    if (auto it = fonts_.find(known->second); it != fonts_.end()) {
      it->second.lastUse = ++useClock_;
      return it->second.font;
    }
  }
  const std::optional<Resolved> resolved = resolve(face, bold, italic);
  if (!resolved) return nullptr;
  const std::string key = resolved->path.string() + '|' + std::to_string(resolved->index) + '|' +
                          std::to_string(px) + '|' + std::to_string(resolved->syntheticStyle);
  requests_[request] = key;
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUse = ++useClock_;
    return it->second.font;
  }
  TTF_Font* font = open(resolved->path, px, resolved->index);
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  TTF_SetFontStyle(font, resolved->syntheticStyle);
  fonts_.emplace(key, Cached{font, ++useClock_});
  return font;
}

bool FontSet::hasGlyph(int face, char32_t codePoint) {
  TTF_Font* probe = font(face, kProbeSize, false, false);
  return probe && TTF_GlyphIsProvided32(probe, codePoint) != 0;
}

std::vector<std::string> FontSet::openedFiles() const { return {opened_.begin(), opened_.end()}; }

void FontSet::trim(size_t keep) {
  while (fonts_.size() > keep) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
      return a.second.lastUse < b.second.lastUse;
    });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
}

void FontSet::clear() {
  trim(0);
  requests_.clear();
  files_.clear();
}

TTF_Font* FontSet::open(const fs::path& path, int pixelSize, long index) {
  const std::string* data = fileData(path);
  if (!data) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
  TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index) : nullptr;
  if (!font) reportOnce("text: cannot open font " + path.string() + ": " + TTF_GetError());
  return font;
}

const std::string* FontSet::fileData(const fs::path& path) {
  if (auto it = files_.find(path.string()); it != files_.end()) return &it->second;
  std::string bytes, error;
  if (!readDataFile(path.string(), bytes, error)) {
    reportOnce("text: cannot read font " + error);
    return nullptr;
  }
  opened_.insert(path.filename().string());
  return &files_.emplace(path.string(), std::move(bytes)).first->second;
}

std::optional<FontSet::Resolved> FontSet::resolve(int face, bool bold, bool italic) {
  const FaceFiles& files = faceFiles(face);
  const std::optional<fs::path> regular = findFirst(files.regular);
  if (!regular) return std::nullopt;
  Resolved out;
  std::optional<fs::path> chosen;
  if (bold && italic) chosen = findFirst(files.boldItalic);
  if (!chosen && bold) {
    chosen = findFirst(files.bold);
    if (chosen && italic) out.syntheticStyle |= TTF_STYLE_ITALIC;
  }
  if (!chosen && italic && !bold) chosen = findFirst(files.italic);
  if (!chosen) {
    chosen = regular;
    if (bold) out.syntheticStyle |= TTF_STYLE_BOLD;
    if (italic) out.syntheticStyle |= TTF_STYLE_ITALIC;
  }
  out.path = *chosen;
  out.index = collectionIndex(out.path, files.family);
  return out;
}

std::optional<fs::path> FontSet::findFirst(const std::vector<const char*>& names) {
  for (const char* name : names)
    if (auto path = locate(name)) return path;
  if (!names.empty()) {
    std::string where;
    for (const fs::path& root : roots_) where += (where.empty() ? "" : ", ") + root.string();
    reportOnce("text: font file " + joined(names, " or ") + " not found under " +
               (where.empty() ? std::string("(no font folder)") : where));
  }
  return std::nullopt;
}

std::optional<fs::path> FontSet::locate(const std::string& name) {
  if (auto it = located_.find(name); it != located_.end()) return it->second;
  std::optional<fs::path> found;
  std::error_code ec;
  // Debian's places first; a recursive search covers other layouts.
  for (const fs::path& root : roots_) {
    for (const char* sub : {"truetype/noto", "opentype/noto", ""}) {
      const fs::path candidate = root / sub / name;
      if (fs::is_regular_file(candidate, ec)) {
        found = candidate;
        break;
      }
    }
    if (found) break;
  }
  for (size_t i = 0; !found && i < roots_.size(); ++i) {
    fs::recursive_directory_iterator it(roots_[i], fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename() == name && it->is_regular_file(ec)) {
        found = it->path();
        break;
      }
    }
    ec.clear();
  }
  located_[name] = found;
  return found;
}

long FontSet::collectionIndex(const fs::path& path, std::string_view family) {
  if (family.empty()) return 0;
  auto [it, fresh] = families_.try_emplace(path.string());
  if (fresh) {
    // The face order of a collection is not promised anywhere: read each face's family name.
    TTF_Font* first = open(path, kProbeSize, 0);
    const long faces = first ? TTF_FontFaces(first) : 0;
    if (first) TTF_CloseFont(first);
    for (long i = 0; i < faces; ++i) {
      TTF_Font* f = open(path, kProbeSize, i);
      if (!f) continue;
      if (const char* name = TTF_FontFaceFamilyName(f)) it->second.try_emplace(name, i);
      TTF_CloseFont(f);
    }
  }
  if (auto face = it->second.find(std::string(family)); face != it->second.end()) return face->second;
  reportOnce("text: font file " + path.string() + " has no face \"" + std::string(family) +
             "\"; using its first face");
  return 0;
}

void FontSet::reportOnce(const std::string& message) {
  if (reported_.insert(message).second) log_.error(message);
}

}  // namespace engine::text
