#pragma once
// The faces the text module draws with, found through fontconfig by family and language (today's
// Noto families first, then whatever font the system has for the language), so fonts.conf and
// ~/.local/share/fonts count. A font file is opened when a run first needs it (the CJK
// collections only once a CJK run does): mapped, except the CJK collections, which FreeType
// reads through a stream. Fonts are cached per file, face, pixel size and style; the CJK faces
// share one font per file and style across sizes, since each face opened of a collection holds
// megabytes. A font handed out is valid at its size until the next
// call of font(). A face with no font is logged once, naming it, and its runs get no font (nullptr),
// never a crash.
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/DataFile.h"

struct _FcConfig;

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

class FontSet {
 public:
  // Fonts as the system's fontconfig sees them (its fonts.conf, the user's font folders).
  explicit FontSet(Log& log);
  // Fonts in these folders only (tests: a known set, or none).
  FontSet(Log& log, std::vector<std::filesystem::path> folders);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The face at a pixel size; a style the font has no file for is synthesised from the regular.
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
    int size;  // the pixel size it is set to now
  };
  // font(), or with `sized` false a shared face at whatever size it has now.
  TTF_Font* find(int face, int pixelSize, bool bold, bool italic, bool sized);
  // The cached font at `pixelSize` (a shared face is resized), marked used.
  TTF_Font* use(Cached& cached, int pixelSize);
  const std::optional<Resolved>& resolve(int face, bool bold, bool italic);
  std::optional<Resolved> match(int face, bool bold, bool italic);
  bool loadConfig();
  // The font from its file, mapped or (`streamed`) read piece by piece.
  TTF_Font* open(const std::filesystem::path& path, int pixelSize, long index, bool streamed);
  const MappedDataFile* mapped(const std::filesystem::path& path);
  SDL_RWops* stream(const std::filesystem::path& path);
  std::string whereLooked() const;
  void reportOnce(LogLevel level, const std::string& message);

  Log& log_;
  std::optional<std::vector<std::filesystem::path>> folders_;  // none: the system's configuration
  _FcConfig* config_ = nullptr;
  bool configTried_ = false;
  std::map<int, std::optional<Resolved>> resolved_;     // (face, bold, italic) -> font file
  std::unordered_map<std::string, Cached> fonts_;
  std::unordered_map<uint64_t, std::string> requests_;  // (face, size, style) -> key in fonts_
  std::map<std::string, MappedDataFile> files_;  // FreeType reads pages the kernel can drop
  std::set<std::string> opened_;
  std::set<std::string> reported_;
  uint64_t useClock_ = 0;
};

}  // namespace engine::text
