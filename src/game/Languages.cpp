/*
 * Converts between language numbers and codes over one static table. Number to code indexes the
 * table directly, so the row at index n - 1 must hold number n; code to number compares the rows
 * in turn.
 */
#include "game/Languages.h"

namespace game {

const std::array<Language, kLanguageCount>& languages() {
  static constexpr std::array<Language, kLanguageCount> kLanguages = {{
      {1, "en", "English"},
      {2, "vi", "Tiếng Việt"},
      {3, "ja", "日本語"},
      {4, "pt", "Português"},
      {5, "zh", "中文"},
      {6, "fr", "Français"},
      {7, "de", "Deutsch"},
      {8, "ar", "العربية"},
      {9, "es", "Español"},
      {10, "ru", "Русский"},
      {11, "ko", "한국어"},
  }};
  return kLanguages;
}

const char* languageCode(int number) {
  return number >= 1 && number <= kLanguageCount ? languages()[static_cast<std::size_t>(number - 1)].code : "";
}

int languageNumber(std::string_view code) {
  for (const Language& l : languages())
    if (code == l.code) return l.number;
  return 0;
}

}  // namespace game
