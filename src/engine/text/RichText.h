#pragma once
// Turns a label's UTF-8 into NFC UTF-16 with a style per unit. With rich text on, the tags
// <b>, <i>, <color=#rrggbb[aa]>, <size=N> and their closings nest; a tag that is unknown,
// malformed or closes nothing stays in the text as typed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextTypes.h"

namespace engine::text {

struct SpanStyle {
  float size;
  Color color;
  bool bold;
  bool italic;
  bool operator==(const SpanStyle&) const = default;
};

struct StyledText {
  std::u16string text;            // NFC, tags removed
  std::vector<uint16_t> styleOf;  // per UTF-16 unit of `text`: index into `styles`
  std::vector<SpanStyle> styles;
};

StyledText buildStyledText(std::string_view utf8, const TextStyle& style);

}  // namespace engine::text
