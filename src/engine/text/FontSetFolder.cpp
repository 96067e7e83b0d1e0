// Finding the faces' files by name in a folder: the browser's way, where there is no fontconfig
// and the page brings its own fonts (tools/web-fonts.py names them). Each face is
// "<face>-<style>.ttf", style regular, bold, italic or bolditalic; a style without a file is
// synthesised from the regular one.
#include <system_error>

#include "engine/text/FontSet.h"

namespace engine::text {

namespace fs = std::filesystem;

namespace {

// Where the page's file system holds the fonts when no folder is named.
const char* const kPageFontFolder = "/fonts";

const char* faceFileName(int face) {
  static const char* const names[] = {"sans", "arabic", "cjk-jp", "cjk-kr", "cjk-sc", "cjk-tc", "cjk-hk"};
  return names[face >= 0 && face < FontFaceCount ? face : Sans];
}

const char* styleName(bool bold, bool italic) {
  return bold ? (italic ? "bolditalic" : "bold") : (italic ? "italic" : "regular");
}

}  // namespace

FontSet::~FontSet() { clear(); }

bool FontSet::loadConfig() { return true; }

std::optional<FontSet::Resolved> FontSet::match(int face, bool bold, bool italic) {
  const std::vector<fs::path> folders = folders_ ? *folders_ : std::vector<fs::path>{kPageFontFolder};
  const std::string base = faceFileName(face);
  std::error_code ec;
  for (const fs::path& folder : folders) {
    const fs::path exact = folder / (base + "-" + styleName(bold, italic) + ".ttf");
    if (fs::exists(exact, ec)) return Resolved{exact, 0, TTF_STYLE_NORMAL};
    const fs::path regular = folder / (base + "-regular.ttf");
    if (fs::exists(regular, ec))
      return Resolved{regular, 0, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0)};
  }
  reportOnce(LogLevel::Error, "text: no font " + base + "-regular.ttf " + whereLooked() + "; its text is not drawn");
  return std::nullopt;
}

std::string FontSet::whereLooked() const {
  if (!folders_) return std::string("under ") + kPageFontFolder;
  std::string where;
  for (const fs::path& folder : *folders_) where += (where.empty() ? "" : ", ") + folder.string();
  return "under " + (where.empty() ? std::string("(no font folder)") : where);
}

}  // namespace engine::text
