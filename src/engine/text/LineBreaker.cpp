/*
 * Finds where text may be cut, using ICU break iterators that are made on first use and kept.
 * lineBreaks first collects dictionary word boundaries if the language asks for them, then walks
 * the line iterator and marks the breaks that would split a word; graphemes lists cluster
 * boundaries. Both go through forEachBoundary, which points a kept iterator at the caller's text,
 * so one LineBreaker cannot serve two calls at once. If an iterator cannot be made, both still
 * return the end of the text.
 */
#include "engine/text/LineBreaker.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace engine::text {

namespace {

// U16_PREV steps back before it reads, so pos must be above 0. A surrogate pair comes back as one
// code point.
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

UScriptCode scriptOf(UChar32 c) {
  UErrorCode err = U_ZERO_ERROR;
  return uscript_getScript(c, &err);
}

bool isHiragana(UChar32 c) { return scriptOf(c) == USCRIPT_HIRAGANA; }

bool isJapaneseLetter(UChar32 c) {
  const UScriptCode script = scriptOf(c);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA || c == 0x30FC;
}

// Kana that follow a letter are its ending or its particle (見つ|けた, 大丈夫|です, ま|で): the
// dictionary often splits them, a reader never does.
bool kanaEnding(std::u16string_view text, int pos) {
  return isJapaneseLetter(codePointBefore(text, pos)) && isHiragana(codePointAt(text, pos));
}

template <typename Fn>
void forEachBoundary(icu::BreakIterator* it, std::u16string_view text, Fn fn) {
  // The iterator borrows the string until the next setText: it is only used inside this loop.
  const icu::UnicodeString alias(false, text.data(), static_cast<int32_t>(text.size()));
  it->setText(alias);
  // following(0) skips the boundary at the start: line breaks of "ab cd" arrive as 3, then 5.
  // Empty text calls fn not once, so callers add the end themselves.
  for (int32_t pos = it->following(0); pos != icu::BreakIterator::DONE; pos = it->next()) fn(pos, it);
}

}  // namespace

std::vector<BreakOpportunity> LineBreaker::lineBreaks(std::u16string_view text,
                                                      const LanguageHint& language) {
  std::vector<BreakOpportunity> out;
  const int size = static_cast<int>(text.size());
  // Word boundaries of the dictionary, for languages written without spaces.
  std::vector<bool> wordEnds;
  if (language.dictionaryWords)
    if (icu::BreakIterator* it = wordIterator(language.breakLocale)) {
      // One more than the text has units, because the boundary at text.size() is reported too.
      wordEnds.assign(text.size() + 1, false);
      forEachBoundary(it, text, [&](int32_t pos, icu::BreakIterator*) { wordEnds[pos] = true; });
    }
  const bool japanese = language.primary == "ja";
  // With word ends at 3 and 5 in 大丈夫です, a break at 1 is inside a word because wordEnds[1] is
  // false. The break at 3 is a word end, but kanaEnding still marks it, as で follows a Han letter.
  auto inWord = [&](int pos) {
    if (pos >= size) return false;
    if (language.keepWords) return insideWord(text, pos);
    if (wordEnds.empty()) return false;
    return !wordEnds[pos] || (japanese && kanaEnding(text, pos));
  };
  if (icu::BreakIterator* it = lineIterator(language.breakLocale)) {
    forEachBoundary(it, text, [&](int32_t pos, icu::BreakIterator* iter) {
      // The rule status belongs to the boundary the iterator stands on, so it must be read before
      // the next step.
      const bool hard = iter->getRuleStatus() >= UBRK_LINE_HARD;
      out.push_back({pos, hard, !hard && inWord(pos)});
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
    // Left null after a failure, so the next call tries again; kept() below stores its null and
    // does not.
    if (U_FAILURE(err)) graphemeIterator_.reset();
  }
  if (graphemeIterator_)
    forEachBoundary(graphemeIterator_.get(), text, [&](int32_t pos, icu::BreakIterator*) { out.push_back(pos); });
  const int size = static_cast<int>(text.size());
  if (out.empty() || out.back() != size) out.push_back(size);
  return out;
}

namespace {

template <typename Make>
icu::BreakIterator* kept(std::map<std::string, std::unique_ptr<icu::BreakIterator>>& iterators,
                         const std::string& locale, Make make) {
  auto it = iterators.find(locale);
  if (it == iterators.end()) {
    UErrorCode err = U_ZERO_ERROR;
    // Owned before the error is checked, so an iterator returned along with a failure is still
    // freed.
    std::unique_ptr<icu::BreakIterator> made(make(icu::Locale(locale.c_str()), err));
    if (U_FAILURE(err)) made.reset();
    it = iterators.emplace(locale, std::move(made)).first;
  }
  return it->second.get();
}

}  // namespace

// Line and word iterators need separate maps, because the key is the locale alone.
icu::BreakIterator* LineBreaker::lineIterator(const std::string& locale) {
  return kept(lineIterators_, locale, [](const icu::Locale& l, UErrorCode& err) {
    return icu::BreakIterator::createLineInstance(l, err);
  });
}

icu::BreakIterator* LineBreaker::wordIterator(const std::string& locale) {
  return kept(wordIterators_, locale, [](const icu::Locale& l, UErrorCode& err) {
    return icu::BreakIterator::createWordInstance(l, err);
  });
}

}  // namespace engine::text
