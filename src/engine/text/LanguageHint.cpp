/*
 * Turns a language tag into the choices layout needs. The tag is normalised to lower case with
 * hyphens, its first part decides nearly everything, and the whole tag is searched only to pick a
 * Chinese face.
 */
#include "engine/text/LanguageHint.h"

#include <algorithm>
#include <cctype>

#include "engine/text/FontSet.h"

namespace engine::text {

namespace {

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The order matters: "hant" is tested before the regions, so "zh-hant-hk" gives CjkTraditional
// while "zh-hk" gives CjkHongKong.
int chineseFace(const std::string& tag) {
  if (tag.find("hant") != std::string::npos) return CjkTraditional;
  if (tag.find("-hk") != std::string::npos || tag.find("-mo") != std::string::npos) return CjkHongKong;
  if (tag.find("-tw") != std::string::npos) return CjkTraditional;
  return CjkSimplified;
}

}  // namespace

LanguageHint LanguageHint::parse(std::string_view tag) {
  std::string full = lowerAscii(tag);
  std::replace(full.begin(), full.end(), '_', '-');
  LanguageHint hint;
  // "pt_BR" has become "pt-br" by now and gives "pt"; a tag without a hyphen is taken whole.
  hint.primary = full.substr(0, full.find('-'));
  if (hint.primary.empty()) hint.primary = "en";
  if (hint.primary == "ja") hint.cjkFace = CjkJapanese;
  if (hint.primary == "ko") hint.cjkFace = CjkKorean;
  if (hint.primary == "zh") hint.cjkFace = chineseFace(full);
  hint.rightToLeft = hint.primary == "ar" || hint.primary == "he" || hint.primary == "fa" ||
                     hint.primary == "ur";
  // Strict kinsoku keeps small kana and the prolonged sound mark off the start of a line.
  hint.breakLocale = hint.primary == "ja" ? "ja@lb=strict" : hint.primary;
  hint.keepWords = hint.primary == "ko";
  hint.dictionaryWords = hint.primary == "ja" || hint.primary == "zh";
  return hint;
}

}  // namespace engine::text
