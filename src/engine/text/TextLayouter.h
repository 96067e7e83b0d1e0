#pragma once
// Lays styled text out in a box: paragraphs, bidi levels, script runs, greedy wrapping at ICU's
// break opportunities measured with the shaper, visual order per line, alignment and best fit.
#include <string>
#include <unordered_map>

#include "engine/text/FontSet.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/RichText.h"
#include "engine/text/TextTypes.h"

namespace engine::text {

class TextLayouter {
 public:
  explicit TextLayouter(FontSet& fonts) : fonts_(fonts) {}

  // A box side of 0 or less is unbounded: no wrapping (width) or no truncation (height).
  Layout layout(const StyledText& text, const TextStyle& style, float boxW, float boxH, float pixelScale);

  // Shaped widths of words and lines are kept across layouts: a label typed out one character
  // per frame, or laid out again unchanged, reshapes only what is new.
  void clearWidths() { widths_.clear(); }

 private:
  FontSet& fonts_;
  LineBreaker breaker_;
  std::unordered_map<std::string, float> widths_;
};

// The baseline of a line in box coordinates: every run of the line sits on it. The union of the
// runs' ink boxes (FaceMetrics) is centred in the line box.
float lineBaseline(const Line& line);

}  // namespace engine::text
