#include "engine/text/TextLayouter.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/text/ScriptItemizer.h"
#include "engine/core/Utf16.h"

namespace engine::text {

namespace {

constexpr float kEpsilon = 0.01f;
constexpr size_t kWidthsKept = 8192;

struct BidiCloser {
  void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using BidiPtr = std::unique_ptr<UBiDi, BidiCloser>;

struct Paragraph {
  int start = 0;
  int end = 0;
  bool rtl = false;
  BidiPtr bidi;
  const UBiDiLevel* levels = nullptr;  // owned by `bidi`, indexed from `start`
  std::vector<BreakOpportunity> breaks;  // absolute positions
  std::optional<std::vector<int>> graphemes;  // absolute, made when a word must be cut
};

struct Prepared {
  const StyledText& text;
  LanguageHint language;
  Itemized items;
  std::vector<Paragraph> paragraphs;
};

bool endsParagraph(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2029; }

// A space between two directions belongs to the side whose level it got, so that it joins that
// run instead of forming a run of its own: "Sara مرحبا" keeps " مرحبا" whole in an RTL line.
void attachSpacesToLevel(Prepared& p, const Paragraph& para) {
  if (!para.levels) return;
  const std::u16string& text = p.text.text;
  auto level = [&](int u) { return para.levels[u - para.start]; };
  for (int a = para.start; a < para.end;) {
    if (!u_isUWhiteSpace(text[a])) {
      ++a;
      continue;
    }
    int b = a;
    while (b < para.end && u_isUWhiteSpace(text[b]) && level(b) == level(a)) ++b;
    const bool likeBefore = a > para.start && level(a - 1) == level(a);
    if (!likeBefore && b < para.end && level(b) == level(a)) {
      for (int u = a; u < b; ++u) {
        p.items.face[u] = p.items.face[b];
        p.items.script[u] = p.items.script[b];
      }
    }
    a = b;
  }
}

void addParagraph(Prepared& p, int start, int end, LineBreaker& breaker) {
  Paragraph para;
  para.start = start;
  para.end = end;
  const std::u16string_view slice = std::u16string_view(p.text.text).substr(start, end - start);
  UErrorCode err = U_ZERO_ERROR;
  para.bidi.reset(ubidi_openSized(end - start, 0, &err));
  // The first strong letter sets the direction; the language decides when there is none.
  const UBiDiLevel level = p.language.rightToLeft ? UBIDI_DEFAULT_RTL : UBIDI_DEFAULT_LTR;
  if (U_SUCCESS(err)) ubidi_setPara(para.bidi.get(), slice.data(), end - start, level, nullptr, &err);
  if (U_SUCCESS(err) && end > start) para.levels = ubidi_getLevels(para.bidi.get(), &err);
  if (U_FAILURE(err)) {
    para.bidi.reset();
    para.levels = nullptr;
  } else {
    para.rtl = (ubidi_getParaLevel(para.bidi.get()) & 1) != 0;
    attachSpacesToLevel(p, para);
  }
  for (BreakOpportunity b : breaker.lineBreaks(slice, p.language)) {
    b.pos += start;
    para.breaks.push_back(b);
  }
  p.paragraphs.push_back(std::move(para));
}

void splitParagraphs(Prepared& p, LineBreaker& breaker) {
  const std::u16string& text = p.text.text;
  const int n = static_cast<int>(text.size());
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && !endsParagraph(text[i])) continue;
    addParagraph(p, start, i, breaker);
    if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
}

// One try at laying every paragraph out with all sizes multiplied by `scale`.
class Attempt {
 public:
  Attempt(Prepared& p, const TextStyle& style, float scale, float pixelScale, float boxW, FontSet& fonts,
          LineBreaker& breaker, std::unordered_map<std::string, float>& shapedWidths)
      : p_(p), style_(style), scale_(scale), pixelScale_(pixelScale), boxW_(boxW), fonts_(fonts),
        breaker_(breaker), shapedWidths_(shapedWidths) {}

  void run() {
    for (Paragraph& para : p_.paragraphs) {
      if (para.start == para.end) {
        addLine(makeLine(para, para.start, para.end), para.rtl);
        continue;
      }
      for (int s = para.start; s < para.end;) {
        const int e = lineEnd(para, s);
        addLine(makeLine(para, s, e), para.rtl);
        s = e;
      }
    }
  }

  // Cuts the laid-out lines to their first `units`: the lines stay where the whole text put
  // them, a cut right-to-left run keeps its right edge (where its reading starts).
  void reveal(std::vector<Line>& laidOut, int units) {
    const std::u16string& text = p_.text.text;
    if (units > 0 && units < static_cast<int>(text.size()) && U16_IS_TRAIL(text[units]) && U16_IS_LEAD(text[units - 1]))
      --units;
    for (Line& line : laidOut) {
      std::erase_if(line.runs, [&](const Run& run) { return run.start >= units; });
      for (Run& run : line.runs) {
        if (run.end <= units) continue;
        const float width = pieceWidth(run.start, units, run.rtl);
        if (run.rtl) run.x += run.width - width;
        run.width = width;
        run.end = units;
        run.text = toUtf8(std::u16string_view(text).substr(run.start, units - run.start));
      }
    }
  }

  std::vector<Line> lines;
  std::vector<bool> rtl;  // paragraph direction of each line
  bool brokeWord = false;
  float maxWidth = 0;
  float height = 0;
  float inkTop = 0, inkBottom = 0;  // from the block's top; the line boxes count as ink
  // The height the text needs so that no glyph is cut: stacked marks can rise above the first
  // line box.
  float inkHeight() const { return std::max(height, inkBottom) - std::min(0.0f, inkTop); }

 private:
  struct Piece {
    int start, end;
    UBiDiLevel level;
  };

  void addLine(Line line, bool paragraphRtl) {
    maxWidth = std::max(maxWidth, line.width);
    inkTop = std::min(inkTop, height + line.inkTop);
    inkBottom = std::max(inkBottom, height + line.inkBottom);
    height += line.height;
    lines.push_back(std::move(line));
    rtl.push_back(paragraphRtl);
  }

  bool bounded() const { return style_.wrap && boxW_ > 0; }

  // Whole words first; a word wider than the line breaks where the language allows inside it
  // (between CJK characters, Korean syllables), and only then between grapheme clusters.
  int lineEnd(Paragraph& para, int s) {
    int firstBreak = -1;
    if (const int e = fittingEnd(para, s, false, firstBreak); e > 0) return e;
    brokeWord = true;
    if (const int e = fittingEnd(para, s, true, firstBreak); e > 0) return e;
    return fitGraphemes(para, s, firstBreak < 0 ? para.end : firstBreak);
  }

  // The last opportunity after s that ends a line fitting the box, or -1; `firstBreak` is the
  // first opportunity of the kind asked for.
  int fittingEnd(Paragraph& para, int s, bool insideWords, int& firstBreak) {
    std::vector<int> fitting;
    float before = 0;  // whole segments between s and the previous opportunity
    int previous = s;
    firstBreak = -1;
    for (const BreakOpportunity& b : para.breaks) {
      if (b.pos <= s || (b.insideWord && !insideWords)) continue;
      if (firstBreak < 0) firstBreak = b.pos;
      if (bounded() && before + measure(para, previous, trimEnd(previous, b.pos)) > boxW_ + kEpsilon) break;
      fitting.push_back(b.pos);
      if (b.hard) break;
      if (bounded()) before += measure(para, previous, b.pos);
      previous = b.pos;
    }
    // Segment sums leave out kerning across the joins: the whole line has the last word.
    while (bounded() && !fitting.empty() && measure(para, s, trimEnd(s, fitting.back())) > boxW_ + kEpsilon)
      fitting.pop_back();
    return fitting.empty() ? -1 : fitting.back();
  }

  // The longest run of whole grapheme clusters from s that fits; at least one cluster.
  int fitGraphemes(Paragraph& para, int s, int segmentEnd) {
    if (!para.graphemes) {
      std::vector<int> bounds = breaker_.graphemes(
          std::u16string_view(p_.text.text).substr(para.start, para.end - para.start));
      for (int& b : bounds) b += para.start;
      para.graphemes = std::move(bounds);
    }
    int best = -1;
    for (int g : *para.graphemes) {
      if (g <= s) continue;
      if (g > segmentEnd) break;
      if (best >= 0 && measure(para, s, trimEnd(s, g)) > boxW_ + kEpsilon) break;
      best = g;
    }
    return best > s ? best : segmentEnd;
  }

  int trimEnd(int s, int e) const {
    while (e > s && (u_isUWhiteSpace(p_.text.text[e - 1]) || endsParagraph(p_.text.text[e - 1]))) --e;
    return e;
  }

  UBiDiLevel paragraphLevel(const Paragraph& para, int unit) const {
    return para.levels ? para.levels[unit - para.start] : (para.rtl ? 1 : 0);
  }

  // Splits [s, e) where the face, script, rich style or bidi level changes.
  template <typename LevelAt, typename Fn>
  void forEachPiece(int s, int e, LevelAt levelAt, Fn fn) const {
    const Itemized& items = p_.items;
    const auto& styleOf = p_.text.styleOf;
    int start = s;
    for (int u = s + 1; u <= e; ++u) {
      const bool split = u == e || items.face[u] != items.face[start] || items.script[u] != items.script[start] ||
                         styleOf[u] != styleOf[start] || levelAt(u) != levelAt(start);
      if (!split) continue;
      fn(Piece{start, u, levelAt(start)});
      start = u;
    }
  }

  float measure(const Paragraph& para, int s, int e) {
    float width = 0;
    forEachPiece(s, e, [&](int u) { return paragraphLevel(para, u); },
                 [&](const Piece& piece) { width += pieceWidth(piece.start, piece.end, piece.level & 1); });
    return width;
  }

  const SpanStyle& spanAt(int unit) const { return p_.text.styles[p_.text.styleOf[unit]]; }
  float sizeAt(int unit) const { return spanAt(unit).size * scale_; }

  int pixelSize(float logicalSize) const {
    return std::max(1, static_cast<int>(std::lround(logicalSize * pixelScale_)));
  }

  float pieceWidth(int s, int e, bool rightToLeft) {
    const uint64_t position = static_cast<uint64_t>(s) | static_cast<uint64_t>(e) << 31 |
                              static_cast<uint64_t>(rightToLeft) << 62;
    if (auto it = widths_.find(position); it != widths_.end()) return it->second;
    const SpanStyle& span = spanAt(s);
    const int face = p_.items.face[s];
    const int px = pixelSize(span.size * scale_);
    const std::string script = scriptTag(p_.items.script[s]);
    const std::string utf8 = toUtf8(std::u16string_view(p_.text.text).substr(s, e - s));
    std::string key = std::to_string(face) + '|' + std::to_string(px) + (span.bold ? "b" : "") +
                      (span.italic ? "i" : "") + (rightToLeft ? "r" : "") + '|' + script + '|' + utf8;
    float width = 0;
    if (auto known = shapedWidths_.find(key); known != shapedWidths_.end()) {
      width = known->second;
    } else {
      width = shapedWidth(face, px, span, rightToLeft, script, utf8);
      if (shapedWidths_.size() >= kWidthsKept) shapedWidths_.clear();
      shapedWidths_.emplace(std::move(key), width);
    }
    widths_.emplace(position, width);
    return width;
  }

  float shapedWidth(int face, int px, const SpanStyle& span, bool rightToLeft, const std::string& script,
                    const std::string& utf8) {
    TTF_Font* font = fonts_.font(face, px, span.bold, span.italic);
    if (!font) return 0;
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, script.c_str());
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) / pixelScale_;
  }

  Run makeRun(const Piece& piece) {
    const SpanStyle& span = spanAt(piece.start);
    Run run;
    run.text = toUtf8(std::u16string_view(p_.text.text).substr(piece.start, piece.end - piece.start));
    run.font = p_.items.face[piece.start];
    run.rtl = (piece.level & 1) != 0;
    run.x = 0;
    run.width = pieceWidth(piece.start, piece.end, run.rtl);
    run.size = span.size * scale_;
    run.color = span.color;
    run.bold = span.bold;
    run.italic = span.italic;
    run.script = scriptTag(p_.items.script[piece.start]);
    run.start = piece.start;
    run.end = piece.end;
    return run;
  }

  // Visual order comes from the line's own bidi pass, which also gives trailing spaces the
  // paragraph's level.
  std::vector<Piece> linePieces(const Paragraph& para, int s, int e) const {
    std::vector<Piece> pieces;
    UErrorCode err = U_ZERO_ERROR;
    BidiPtr line(ubidi_openSized(e - s, 0, &err));
    const UBiDiLevel* levels = nullptr;
    if (U_SUCCESS(err) && para.bidi) {
      ubidi_setLine(para.bidi.get(), s - para.start, e - para.start, line.get(), &err);
      if (U_SUCCESS(err)) levels = ubidi_getLevels(line.get(), &err);
    }
    if (U_FAILURE(err)) levels = nullptr;
    auto levelAt = [&](int u) { return levels ? levels[u - s] : paragraphLevel(para, u); };
    forEachPiece(s, e, levelAt, [&](const Piece& piece) { pieces.push_back(piece); });
    return pieces;
  }

  Line makeLine(const Paragraph& para, int s, int e) {
    Line line{{}, 0, 0, 0, 0};
    const int te = trimEnd(s, e);
    float lineHeight = 0;
    if (te > s) {
      const std::vector<Piece> pieces = linePieces(para, s, te);
      std::vector<UBiDiLevel> levels;
      for (const Piece& piece : pieces) levels.push_back(piece.level);
      std::vector<int32_t> visualToLogical(pieces.size());
      ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), visualToLogical.data());
      for (int32_t logical : visualToLogical) {
        Run run = makeRun(pieces[logical]);
        run.x = line.width;
        line.width += run.width;
        lineHeight = std::max(lineHeight, run.size * faceMetrics(run.font).lineFactor);
        line.runs.push_back(std::move(run));
      }
    }
    if (lineHeight == 0) {  // an empty line keeps the height of its style
      const int unit = std::min(s, static_cast<int>(p_.text.text.size()) - 1);
      lineHeight = unit >= 0 ? sizeAt(unit) : style_.size * scale_;
    }
    line.height = style_.lineSpacing * lineHeight;
    measureInk(line);
    return line;
  }
  // The line's ink from the glyph outlines, relative to its top (line.y is still 0 here). A
  // combining mark above stacks on the glyph before it.
  void measureInk(Line& line) {
    const float baseline = lineBaseline(line);
    float ascent = 0, descent = 0;
    for (const Run& run : line.runs) {
      TTF_Font* font = fonts_.font(run.font, pixelSize(run.size), run.bold, run.italic);
      if (!font) continue;
      const std::u16string units = toUtf16(run.text);
      float top = 0;
      for (int i = 0; i < static_cast<int>(units.size());) {
        UChar32 c;
        U16_NEXT(units.data(), i, static_cast<int>(units.size()), c);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        const bool stacks = u_getCombiningClass(c) == 230 && top > 0;
        top = stacks ? top + static_cast<float>(maxy - miny) / pixelScale_ : static_cast<float>(maxy) / pixelScale_;
        ascent = std::max(ascent, top);
        descent = std::max(descent, static_cast<float>(-miny) / pixelScale_);
      }
    }
    line.inkTop = baseline - ascent;
    line.inkBottom = baseline + descent;
  }

  Prepared& p_;
  const TextStyle& style_;
  float scale_;
  float pixelScale_;
  float boxW_;
  FontSet& fonts_;
  LineBreaker& breaker_;
  std::unordered_map<std::string, float>& shapedWidths_;  // by font, size, direction and text
  std::unordered_map<uint64_t, float> widths_;            // by position in this text
};

bool fits(const Attempt& a, float boxW, float boxH) {
  if (a.brokeWord) return false;
  if (boxW > 0 && a.maxWidth > boxW + kEpsilon) return false;
  return boxH <= 0 || a.inkHeight() <= boxH + kEpsilon;
}

// What lines [0, n) cover from the block's top, line boxes and ink: top (at most 0) and bottom.
std::pair<float, float> blockInk(const std::vector<Line>& lines, size_t n) {
  float top = 0, bottom = 0, y = 0;
  for (size_t i = 0; i < n; ++i) {
    top = std::min(top, y + lines[i].inkTop);
    y += lines[i].height;
    bottom = std::max({bottom, y, y - lines[i].height + lines[i].inkBottom});
  }
  return {top, bottom};
}

float alignedX(HAlign align, bool rtl, float room, float width) {
  if (align == HAlign::Natural) align = rtl ? HAlign::Right : HAlign::Left;
  if (align == HAlign::Center) return (room - width) / 2;
  if (align == HAlign::Right) return room - width;
  return 0;
}

Layout finish(Attempt& a, const TextStyle& style, float size, float boxW, float boxH) {
  Layout out{std::move(a.lines), 0, a.height, size, false};
  std::vector<bool> rtl = std::move(a.rtl);
  auto inkSpan = [&out] {
    const auto [top, bottom] = blockInk(out.lines, out.lines.size());
    return bottom - top;
  };
  while (boxH > 0 && out.lines.size() > 1 && inkSpan() > boxH + kEpsilon) {
    out.height -= out.lines.back().height;
    out.lines.pop_back();
    out.truncated = true;
  }
  for (const Line& line : out.lines) out.width = std::max(out.width, line.width);
  const float roomW = boxW > 0 ? boxW : out.width;
  const float roomH = boxH > 0 ? boxH : out.height;
  float y = style.valign == VAlign::Top ? 0 : style.valign == VAlign::Middle ? (roomH - out.height) / 2
                                                                             : roomH - out.height;
  // Ink that would leave the box moves the block back in: the box cuts what reaches past it.
  const auto [inkTop, inkBottom] = blockInk(out.lines, out.lines.size());
  if (boxH > 0) {
    if (inkBottom - inkTop > boxH + kEpsilon) {
      y = (roomH - (inkBottom - inkTop)) / 2 - inkTop;
      out.truncated = true;
    } else if (y + inkTop < 0) {
      y = -inkTop;
    } else if (y + inkBottom > roomH) {
      y = roomH - inkBottom;
    }
  }
  out.inkTop = roomH;
  out.inkBottom = 0;
  for (size_t i = 0; i < out.lines.size(); ++i) {
    Line& line = out.lines[i];
    line.x = alignedX(style.halign, rtl[i], roomW, line.width);
    for (Run& run : line.runs) run.x += line.x;
    line.y = y;
    line.inkTop += y;
    line.inkBottom += y;
    out.inkTop = std::min(out.inkTop, line.inkTop);
    out.inkBottom = std::max(out.inkBottom, line.inkBottom);
    y += line.height;
    if (boxW > 0 && line.width > boxW + kEpsilon) out.truncated = true;
  }
  if (boxH > 0 && out.height > boxH + kEpsilon) out.truncated = true;
  return out;
}

}  // namespace

Layout TextLayouter::layout(const StyledText& text, const TextStyle& style, float boxW, float boxH,
                            float pixelScale) {
  Layout empty{{}, 0, 0, style.size, false};
  if (text.text.empty() || !(style.size > 0) || !(pixelScale > 0)) return empty;
  Prepared prepared{text, LanguageHint::parse(style.language), {}, {}};
  prepared.items = itemize(text.text, prepared.language, fonts_);
  splitParagraphs(prepared, breaker_);

  auto attempt = [&](float size, float wrapW = -1) {
    Attempt a(prepared, style, size / style.size, pixelScale, wrapW < 0 ? boxW : wrapW, fonts_, breaker_,
              widths_);
    a.run();
    return a;
  };
  std::optional<Attempt> best(attempt(style.size));
  float bestSize = style.size;
  if (style.bestFit && !fits(*best, boxW, boxH) && style.minSize < style.size) {
    // Largest whole pixel size that fits, or the minimum when none does.
    int lo = static_cast<int>(std::ceil(std::max(1.0f, style.minSize)));
    int hi = static_cast<int>(std::ceil(style.size)) - 1;
    std::optional<Attempt> found;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      Attempt a = attempt(static_cast<float>(mid));
      if (fits(a, boxW, boxH)) {
        bestSize = static_cast<float>(mid);
        found.emplace(std::move(a));
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    if (!found) {
      bestSize = std::max(1.0f, style.minSize);
      found.emplace(attempt(bestSize));
    }
    best.emplace(std::move(*found));
  }
  if (style.balance && style.wrap && boxW > 0 && best->lines.size() > 1 && !best->brokeWord) {
    // The narrowest wrapping width that keeps the line count evens the lines out, so a label
    // does not end with one lonely word. The lines still align in the whole box.
    float lo = 0, hi = std::min(boxW, best->maxWidth);
    for (int i = 0; i < 10 && hi - lo > 1; ++i) {
      const float mid = (lo + hi) / 2;
      Attempt a = attempt(bestSize, mid);
      if (a.lines.size() == best->lines.size() && !a.brokeWord) hi = mid;
      else lo = mid;
    }
    if (hi < best->maxWidth - kEpsilon) {
      Attempt balanced = attempt(bestSize, hi);
      if (balanced.lines.size() == best->lines.size() && !balanced.brokeWord) best.emplace(std::move(balanced));
    }
  }
  Layout out = finish(*best, style, bestSize, boxW, boxH);
  if (style.reveal >= 0) best->reveal(out.lines, style.reveal);
  return out;
}

float lineBaseline(const Line& line) {
  float ascent = 0;
  float descent = 0;
  for (const Run& run : line.runs) {
    const FaceMetrics m = faceMetrics(run.font);
    ascent = std::max(ascent, m.inkAscent * run.size);
    descent = std::max(descent, m.inkDescent * run.size);
  }
  return line.y + (line.height - ascent - descent) / 2 + ascent;
}

}  // namespace engine::text
