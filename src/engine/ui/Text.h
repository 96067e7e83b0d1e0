#pragma once
// A text label in its object's rect. Layout and drawing belong to the presentation layer;
// this is the label's state.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
const char* textAnchorName(TextAnchor a);
bool parseTextAnchor(const std::string& s, TextAnchor& out);

class Text : public Component {
 public:
  std::string text;
  float fontSize = 48;
  Color color{40, 40, 48};
  float alpha = 1;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 18;
  bool balance = false;  // wrapped lines of even length, no lonely last word
  bool rich = false;     // <b>, <i>, <color=#rrggbb>, <size=N>
  bool bold = false;
  bool raycastTarget = false;
  std::string language;  // "" follows the interface language (UiLanguage)
  // Stroke behind the glyphs, for captions over pictures.
  float outline = 0;
  Color outlineColor{255, 255, 255};
  // A text being typed out: when `text` is the beginning of `fullText`, the label is laid out
  // as all of `fullText` and shows `text`, so lines do not move or rewrap as characters come.
  std::string fullText;
};

// The language hint for labels that give none (CJK glyph forms differ by language).
struct UiLanguage {
  std::string code = "en";
};

}  // namespace engine
