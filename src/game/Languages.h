#pragma once
// The game's eleven languages, in the game's order. The number is what the store keeps under
// keys::CurrentLanguage (0: never chosen) and what the picker's buttons are named; the code names
// the content file (data/content/<code>.json) and the text engine's language; the name is how
// the picker shows it, in its own script (tools/check_content.py holds the same names).
#include <array>
#include <string_view>

namespace game {

struct Language {
  int number;
  const char* code;
  const char* name;
};

inline constexpr int kLanguageCount = 11;

const std::array<Language, kLanguageCount>& languages();

// The code of language `number` (1 -> "en" ... 11 -> "ko"); "" outside 1..11.
const char* languageCode(int number);
// The number of the language with that code; 0 for an unknown code.
int languageNumber(std::string_view code);

}  // namespace game
