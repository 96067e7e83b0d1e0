#pragma once
// What a label's language tag ("ja", "zh-Hant", "ar", "pt-BR") decides for layout.
#include <string>
#include <string_view>

namespace engine::text {

struct LanguageHint {
  std::string primary;      // lower-case primary subtag, "en" when empty
  int cjkFace = -1;         // FontFace for Han text, -1 when the language does not decide it
  bool rightToLeft = false;  // direction of a paragraph with no strong letter
  std::string breakLocale;  // ICU locale id for line breaking
  bool keepWords = false;   // Korean wraps between words, not between syllables
  // Japanese and Chinese have no spaces: words come from ICU's dictionary, and a line breaks
  // only between them.
  bool dictionaryWords = false;

  static LanguageHint parse(std::string_view tag);
};

}  // namespace engine::text
