#pragma once
// Plain data of the text module: the style a label asks for and the laid-out result, which
// tests and the renderer read without touching pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::text {

enum class HAlign { Left, Center, Right, Natural };
enum class VAlign { Top, Middle, Bottom };

struct Color {
  uint8_t r, g, b, a;
  bool operator==(const Color&) const = default;
};

// Sizes are logical canvas pixels. `language` is a BCP 47 hint ("ja", "zh", "ar", ...): it picks
// the CJK glyph forms, the line-break locale and the direction of text with no strong letter.
struct TextStyle {
  float size = 48;
  Color color{0, 0, 0, 255};
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Middle;
  bool wrap = true;
  bool bestFit = false;
  float minSize = 18;
  bool rich = false;
  bool bold = false;
  std::string language = "en";
  float lineSpacing = 1.15f;
  bool balance = false;  // wrapped lines of even length instead of a short last line
  int reveal = -1;       // UTF-16 units of the laid-out text that are drawn; all when negative
};

// One shaped piece of a line: one font, one direction, one script, one rich-text style.
struct Run {
  std::string text;  // UTF-8, logical order (the shaper reverses right-to-left runs)
  int font;          // a FontFace of the FontSet
  bool rtl;
  float x;      // left edge in box coordinates
  float width;  // advance width
  float size;   // logical pixel size after best fit
  Color color;
  bool bold, italic;
  std::string script;  // ISO 15924 tag handed to the shaper ("Latn", "Arab", "Hani", ...)
  int start = 0, end = 0;  // UTF-16 units of the laid-out text (after tags and NFC) it shows
};

struct Line {
  std::vector<Run> runs;  // visual order, left to right
  float x, y, width, height;  // box coordinates; y is the top of the line box
  // The glyphs' real ink from the font's outlines (stacked marks, tall capitals), box coordinates;
  // it may reach past the line box.
  float inkTop = 0, inkBottom = 0;
};

struct Layout {
  std::vector<Line> lines;
  float width, height;  // extent of the text block
  float size;           // base size after best fit
  bool truncated;       // something did not fit the box (lines dropped, a line too wide or ink cut)
  float inkTop = 0, inkBottom = 0;  // the lines' ink, box coordinates; inside the box unless truncated
};

}  // namespace engine::text
