#pragma once
// Splits text into script runs and picks the face for each UTF-16 unit: Latin, Cyrillic and
// Vietnamese take Noto Sans, Arabic the Arabic face, Han, kana and Hangul the regional CJK face.
// Punctuation, digits and spaces follow their neighbours, combining marks their base, and a code
// point the chosen face lacks falls back to another face that has it.
#include <unicode/uscript.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontSet.h"
#include "engine/text/LanguageHint.h"

namespace engine::text {

struct Itemized {
  std::vector<uint8_t> face;         // per UTF-16 unit: FontFace
  std::vector<UScriptCode> script;   // per unit, resolved: never Common or Inherited
};

Itemized itemize(std::u16string_view text, const LanguageHint& language, FontSet& fonts);

// ISO 15924 tag for the shaper.
std::string scriptTag(UScriptCode script);

// Code points that need no glyph of their own (controls, spaces' line ends, joiners, selectors).
bool needsNoGlyph(char32_t c);

}  // namespace engine::text
