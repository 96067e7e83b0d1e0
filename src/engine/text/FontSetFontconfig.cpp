// Finding the faces' files through fontconfig: the desktop's way (FontSet.h).
#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/text/FontSet.h"

namespace engine::text {

namespace fs = std::filesystem;

namespace {

// What each face asks fontconfig for: the families by preference (the Noto faces the game was
// drawn with), then any font of the language.
struct FaceRequest {
  // Added to the search pattern in this order, so an earlier name outranks a later one. Finding
  // any of them counts as a preferred match in match().
  std::vector<const char*> families;
  const char* language;  // fontconfig's language tag
};

// The rows are indexed by FontFace value, so they must stay in the enum's order: CjkSimplified is
// 4 and picks the "zh-cn" row. A face out of range gets the Sans row.
const FaceRequest& faceRequest(int face) {
  static const FaceRequest requests[] = {
      {{"Noto Sans"}, "en"},
      {{"Noto Sans Arabic", "Noto Naskh Arabic"}, "ar"},
      {{"Noto Sans CJK JP"}, "ja"},
      {{"Noto Sans CJK KR"}, "ko"},
      {{"Noto Sans CJK SC"}, "zh-cn"},
      {{"Noto Sans CJK TC"}, "zh-tw"},
      {{"Noto Sans CJK HK"}, "zh-hk"},
  };
  return requests[face >= 0 && face < FontFaceCount ? face : Sans];
}

std::string joined(const std::vector<const char*>& names) {
  std::string out;
  for (const char* name : names) out += (out.empty() ? "" : " or ") + std::string(name);
  return out;
}

// Fontconfig keeps ownership of the text it returns, so it is copied here and outlives the
// pattern. A missing property gives "".
std::string stringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch ? reinterpret_cast<char*>(value) : "";
}

// The result code can be ignored: without a match fontconfig leaves `value` alone, so the fallback
// comes back.
int intOf(FcPattern* pattern, const char* object, int fallback) {
  int value = fallback;
  FcPatternGetInteger(pattern, object, 0, &value);
  return value;
}

// A font can carry several family names, for example one per language, so each is compared,
// ignoring case, until the index runs past the last.
bool hasFamily(FcPattern* pattern, const char* family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

// Only a different language is refused: a font that lists the same language for another territory
// still counts. The language set belongs to the pattern and is not freed here.
bool coversLanguage(FcPattern* pattern, const char* language) {
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(language)) != FcLangDifferentLang;
}

}  // namespace

// clear() closes the fonts before their mapped files go, then the configuration loadConfig() made
// is released; it is null when no face was ever resolved.
FontSet::~FontSet() {
  clear();
  if (config_) FcConfigDestroy(config_);
}

bool FontSet::loadConfig() {
  // Loading is tried once. A failure is remembered too, so later faces get the same answer without
  // a new scan.
  if (configTried_) return config_ != nullptr;
  configTried_ = true;
  if (!folders_) {
    config_ = FcInitLoadConfigAndFonts();
    if (!config_) reportOnce(LogLevel::Error, "text: fontconfig could not load its configuration; no text is drawn");
    return config_ != nullptr;
  }
  // A new configuration starts empty, so only fonts from the given folders can be found; with an
  // empty list there are none and match() reports each face it is asked for.
  config_ = FcConfigCreate();
  for (const fs::path& folder : *folders_)
    FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(folder.c_str()));
  return true;
}

std::optional<FontSet::Resolved> FontSet::match(int face, bool bold, bool italic) {
  if (!loadConfig()) return std::nullopt;
  const FaceRequest& want = faceRequest(face);
  FcPattern* pattern = FcPatternCreate();
  for (const char* family : want.families)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(want.language));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions done first: the configuration's rules, then defaults
  // for whatever is still unset.
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config_, pattern, &result);
  // The match is a pattern of its own, so the request can go now; `found` must be destroyed on
  // both ways out below.
  FcPatternDestroy(pattern);

  const std::string file = found ? stringOf(found, FC_FILE) : "";
  const bool preferred = found && std::any_of(want.families.begin(), want.families.end(),
                                              [&](const char* f) { return hasFamily(found, f); });
  // Fontconfig always answers with its best font; one that does not write the language is none.
  if (file.empty() || (!preferred && !coversLanguage(found, want.language))) {
    if (found) FcPatternDestroy(found);
    reportOnce(LogLevel::Error, "text: no font for " + joined(want.families) + " nor any other for the language " +
                                    want.language + " " + whereLooked() + "; its text is not drawn");
    return std::nullopt;
  }
  Resolved out;
  out.path = file;
  // For example 0x10002 becomes 2, the face's place in its collection.
  out.index = intOf(found, FC_INDEX, 0) & 0xFFFF;  // the high bits name a variable font's instance
  // Demi-bold and heavier files count as bold already; thickening them again would overdo it. A
  // missing weight reads as regular, so it is synthesised.
  if (bold && intOf(found, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD) out.syntheticStyle |= TTF_STYLE_BOLD;
  // An oblique file also passes for italic; only an upright one is slanted.
  if (italic && intOf(found, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN) out.syntheticStyle |= TTF_STYLE_ITALIC;
  if (!preferred)
    reportOnce(LogLevel::Info, "text: " + joined(want.families) + " is not installed; language " + want.language +
                                   " is drawn with " + stringOf(found, FC_FAMILY) + " (" + file + ")");
  FcPatternDestroy(found);
  return out;
}

// The tail of match()'s error message: folders "a" and "b" give "under a, b".
std::string FontSet::whereLooked() const {
  if (!folders_) return "known to fontconfig (its fonts.conf, /usr/share/fonts, ~/.local/share/fonts)";
  std::string where;
  for (const fs::path& folder : *folders_) where += (where.empty() ? "" : ", ") + folder.string();
  return "under " + (where.empty() ? std::string("(no font folder)") : where);
}

}  // namespace engine::text
