#include "engine/text/LineBreaker.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace engine::text {

namespace {

UChar32 codePointBefore(std::u16string_view text, int pos) {
  UChar32 c;
  int32_t i = pos;
  U16_PREV(text.data(), 0, i, c);
  return c;
}

UChar32 codePointAt(std::u16string_view text, int pos) {
  UChar32 c;
  U16_GET(text.data(), 0, pos, static_cast<int32_t>(text.size()), c);
  return c;
}

// Korean is set with spaces between words: no break between two letters of a word.
bool insideWord(std::u16string_view text, int pos) {
  if (pos <= 0 || pos >= static_cast<int>(text.size())) return false;
  return u_isalnum(codePointBefore(text, pos)) && u_isalnum(codePointAt(text, pos));
}

template <typename Fn>
void forEachBoundary(icu::BreakIterator* it, std::u16string_view text, Fn fn) {
  // The iterator borrows the string until the next setText: it is only used inside this loop.
  const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
  it->setText(alias);
  for (int32_t pos = it->following(0); pos != icu::BreakIterator::DONE; pos = it->next()) fn(pos, it);
}

}  // namespace

std::vector<BreakOpportunity> LineBreaker::lineBreaks(std::u16string_view text,
                                                      const LanguageHint& language) {
  std::vector<BreakOpportunity> out;
  const int size = static_cast<int>(text.size());
  if (icu::BreakIterator* it = lineIterator(language.breakLocale)) {
    forEachBoundary(it, text, [&](int32_t pos, icu::BreakIterator* iter) {
      const bool hard = iter->getRuleStatus() >= UBRK_LINE_HARD;
      if (!hard && language.keepWords && insideWord(text, pos)) return;
      out.push_back({pos, hard});
    });
  }
  if (out.empty() || out.back().pos != size) out.push_back({size, false});
  return out;
}

std::vector<int> LineBreaker::graphemes(std::u16string_view text) {
  std::vector<int> out;
  if (!graphemeIterator_) {
    UErrorCode err = U_ZERO_ERROR;
    graphemeIterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    if (U_FAILURE(err)) graphemeIterator_.reset();
  }
  if (graphemeIterator_)
    forEachBoundary(graphemeIterator_.get(), text, [&](int32_t pos, icu::BreakIterator*) { out.push_back(pos); });
  const int size = static_cast<int>(text.size());
  if (out.empty() || out.back() != size) out.push_back(size);
  return out;
}

icu::BreakIterator* LineBreaker::lineIterator(const std::string& locale) {
  auto it = lineIterators_.find(locale);
  if (it == lineIterators_.end()) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), err));
    if (U_FAILURE(err)) made.reset();
    it = lineIterators_.emplace(locale, std::move(made)).first;
  }
  return it->second.get();
}

}  // namespace engine::text
