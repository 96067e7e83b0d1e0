#pragma once
// Break opportunities from ICU: line breaks for the language (CJK breaks between characters
// except before closing punctuation and the like), marked when they fall inside a word (Korean
// syllables; Japanese and Chinese words from ICU's dictionary word iterator), and grapheme
// boundaries for the last resort of cutting a word that is wider than the box. Iterators are
// costly to make, so they are kept.
#include <unicode/brkiter.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/LanguageHint.h"

namespace engine::text {

struct BreakOpportunity {
  int pos;    // a line may end before this UTF-16 unit
  bool hard;  // it must end here (a line separator)
  bool insideWord = false;  // only when no whole word fits the line
};

class LineBreaker {
 public:
  // Opportunities after the start, in order; the last is text.size().
  std::vector<BreakOpportunity> lineBreaks(std::u16string_view text, const LanguageHint& language);
  // Grapheme cluster boundaries after the start, in order; the last is text.size().
  std::vector<int> graphemes(std::u16string_view text);

 private:
  icu::BreakIterator* lineIterator(const std::string& locale);
  icu::BreakIterator* wordIterator(const std::string& locale);

  std::map<std::string, std::unique_ptr<icu::BreakIterator>> lineIterators_;
  std::map<std::string, std::unique_ptr<icu::BreakIterator>> wordIterators_;
  std::unique_ptr<icu::BreakIterator> graphemeIterator_;
};

}  // namespace engine::text
