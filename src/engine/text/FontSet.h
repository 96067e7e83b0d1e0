#pragma once
// The Noto faces the text module draws with, found on disk by file name, read into memory and
// opened lazily (the CJK collection only once a CJK run needs it), and cached per file, face,
// pixel size and style. A missing file is logged once, naming it, and its runs get no font
// (nullptr), never a crash.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine::text {

// Run::font values. The CJK faces are the regional faces of one collection: the same code point
// has the glyph form of that region.
enum FontFace : int {
  Sans,  // Latin, Vietnamese, Cyrillic, Greek, and Latin words inside other scripts
  Arabic,
  CjkJapanese,
  CjkKorean,
  CjkSimplified,
  CjkTraditional,
  CjkHongKong,
  FontFaceCount
};

bool isCjkFace(int face);

// Where a face's usual ink lies around the baseline, in em, and how much taller than the style's
// line height its lines need to be. Arabic needs room for marks above and dots below.
struct FaceMetrics {
  float inkAscent;
  float inkDescent;
  float lineFactor;
};
FaceMetrics faceMetrics(int face);

std::vector<std::filesystem::path> defaultFontRoots();

class FontSet {
 public:
  explicit FontSet(Log& log, std::vector<std::filesystem::path> roots = defaultFontRoots());
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face at a pixel size; a missing bold or italic file is synthesised from the regular one.
  TTF_Font* font(int face, int pixelSize, bool bold, bool italic);
  bool hasGlyph(int face, char32_t codePoint);

  // File names opened so far, for checking that nothing is loaded before it is needed.
  std::vector<std::string> openedFiles() const;
  // Closes the least recently used fonts beyond `keep`.
  void trim(size_t keep);
  void clear();

 private:
  struct Resolved {
    std::filesystem::path path;
    long index = 0;
    int syntheticStyle = TTF_STYLE_NORMAL;
  };
  struct Cached {
    TTF_Font* font;
    uint64_t lastUse;
  };

  std::optional<Resolved> resolve(int face, bool bold, bool italic);
  std::optional<std::filesystem::path> findFirst(const std::vector<const char*>& names);
  std::optional<std::filesystem::path> locate(const std::string& name);
  long collectionIndex(const std::filesystem::path& path, std::string_view family);
  TTF_Font* open(const std::filesystem::path& path, int pixelSize, long index);
  const std::string* fileData(const std::filesystem::path& path);
  void reportOnce(const std::string& message);

  Log& log_;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::optional<std::filesystem::path>> located_;
  std::map<std::string, std::map<std::string, long>> families_;  // collection path -> family -> index
  std::unordered_map<std::string, Cached> fonts_;
  std::unordered_map<uint64_t, std::string> requests_;  // (face, size, style) -> key in fonts_
  std::map<std::string, std::string> files_;  // whole font files: FreeType reads memory, not the disk
  std::set<std::string> opened_;
  std::set<std::string> reported_;
  uint64_t useClock_ = 0;
};

}  // namespace engine::text
