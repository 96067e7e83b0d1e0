/*
 * Builds styled text from a label in one scan from left to right. At each '<', buildStyledText
 * parses what lies before the next '>' and tries the tag on a copy of the state. If the tag is
 * accepted, the text before it goes to Builder with the style that held until then, and the copy
 * becomes the state; otherwise the '<' stays in the pending chunk. Builder appends text and style
 * indexes together, so styleOf is always as long as text.
 */
#include "engine/text/RichText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "engine/core/Utf16.h"

namespace engine::text {

namespace {

constexpr size_t kLongestTag = 32;  // "<color=#rrggbbaa>" and friends fit easily
constexpr float kLargestSize = 1000;

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
  TagKind kind;
  bool closing;
  Color color{};
  float size = 0;
};

// Bold and italic only need a depth, so two openings take two closings. Colours and sizes are
// stacks, because a closing brings back the value around it.
struct TagState {
  int bold = 0;
  int italic = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
};

std::string lower(std::string_view s) {
  std::string out(s);
  // Taken as unsigned char because std::tolower is undefined for negative values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::optional<uint8_t> hexByte(std::string_view two) {
  unsigned value = 0;
  auto [end, ec] = std::from_chars(two.data(), two.data() + 2, value, 16);
  // from_chars stops at the first bad character and still succeeds, so the end check is what
  // refuses "1g".
  if (ec != std::errc() || end != two.data() + 2) return std::nullopt;
  return static_cast<uint8_t>(value);
}

std::optional<Color> parseColor(std::string_view v, uint8_t defaultAlpha) {
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  Color c{0, 0, 0, defaultAlpha};
  uint8_t* channels[] = {&c.r, &c.g, &c.b, &c.a};
  // "#rrggbb" has 7 characters, so the pairs start at 1, 3 and 5 and alpha keeps its default; with
  // 9 characters the pair at 7 sets alpha too.
  for (size_t i = 0; 1 + 2 * i < v.size(); ++i) {
    auto byte = hexByte(v.substr(1 + 2 * i, 2));
    if (!byte) return std::nullopt;
    *channels[i] = *byte;
  }
  return c;
}

std::optional<float> parseSize(std::string_view v) {
  float size = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size, std::chars_format::fixed);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  // Written as !(size > 0) so that "nan", which from_chars accepts, is refused as well.
  if (!(size > 0) || size > kLargestSize) return std::nullopt;
  return size;
}

// The body between '<' and '>'; nullopt for anything that is not one of our tags.
std::optional<Tag> parseTag(std::string_view body, uint8_t defaultAlpha) {
  // Only the name is lowered, so <B> and <COLOR=...> work. `bare` below is a view into this
  // string, which must outlive it.
  const std::string name = lower(body.substr(0, body.find('=')));
  const bool closing = !name.empty() && name[0] == '/';
  const std::string_view bare = closing ? std::string_view(name).substr(1) : std::string_view(name);
  const bool hasValue = body.find('=') != std::string_view::npos;
  if (closing && hasValue) return std::nullopt;
  const std::string_view value = hasValue ? body.substr(body.find('=') + 1) : std::string_view();

  if (bare == "b" && !hasValue) return Tag{TagKind::Bold, closing};
  if (bare == "i" && !hasValue) return Tag{TagKind::Italic, closing};
  if (bare == "color" && closing) return Tag{TagKind::Color, true};
  if (bare == "size" && closing) return Tag{TagKind::Size, true};
  if (bare == "color" && hasValue) {
    auto color = parseColor(value, defaultAlpha);
    if (!color) return std::nullopt;
    return Tag{TagKind::Color, false, *color};
  }
  if (bare == "size" && hasValue) {
    auto size = parseSize(value);
    if (!size) return std::nullopt;
    return Tag{TagKind::Size, false, {}, *size};
  }
  return std::nullopt;
}

// Applies the tag; false when it closes something that is not open (then it is literal text).
bool apply(const Tag& tag, TagState& state) {
  // Each kind is tracked by itself, so closings need not mirror the openings: <b><i></b> is
  // accepted and leaves italic on. A refused tag changes nothing.
  switch (tag.kind) {
    case TagKind::Bold:
      if (tag.closing && state.bold == 0) return false;
      state.bold += tag.closing ? -1 : 1;
      return true;
    case TagKind::Italic:
      if (tag.closing && state.italic == 0) return false;
      state.italic += tag.closing ? -1 : 1;
      return true;
    case TagKind::Color:
      if (!tag.closing) state.colors.push_back(tag.color);
      else if (state.colors.empty()) return false;
      else state.colors.pop_back();
      return true;
    case TagKind::Size:
      if (!tag.closing) state.sizes.push_back(tag.size);
      else if (state.sizes.empty()) return false;
      else state.sizes.pop_back();
      return true;
  }
  return false;
}

SpanStyle currentStyle(const TagState& state, const TextStyle& base) {
  // The innermost open tag wins. Tags can add bold to a base style but cannot take its bold away.
  return SpanStyle{state.sizes.empty() ? base.size : state.sizes.back(),
                   state.colors.empty() ? base.color : state.colors.back(),
                   base.bold || state.bold > 0, state.italic > 0};
}

class Builder {
 public:
  explicit Builder(StyledText& out) : out_(out) {}

  // Appends a chunk of one style, normalised on its own: composition never crosses a tag.
  void append(std::string_view utf8, const SpanStyle& style) {
    if (utf8.empty()) return;
    const std::u16string nfc = normalise(toUtf16(utf8));
    const uint16_t index = styleIndex(style);
    out_.text += nfc;
    // Counted on the normalised text, which may be shorter: "e" and a combining acute accent go in
    // as two units and come out as one.
    out_.styleOf.insert(out_.styleOf.end(), nfc.size(), index);
  }

 private:
  static std::u16string normalise(const std::u16string& text) {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err)) return text;
    icu::UnicodeString src(false, text.data(), static_cast<int32_t>(text.size()));
    icu::UnicodeString dst = nfc->normalize(src, err);
    if (U_FAILURE(err)) return text;
    return std::u16string(dst.getBuffer(), static_cast<size_t>(dst.length()));
  }

  // Reuses the index of an equal style, so returning to an earlier style after a closing tag adds
  // no new entry.
  uint16_t styleIndex(const SpanStyle& style) {
    auto it = std::find(out_.styles.begin(), out_.styles.end(), style);
    if (it != out_.styles.end()) return static_cast<uint16_t>(it - out_.styles.begin());
    out_.styles.push_back(style);
    return static_cast<uint16_t>(out_.styles.size() - 1);
  }

  StyledText& out_;
};

}  // namespace

StyledText buildStyledText(std::string_view utf8, const TextStyle& style) {
  StyledText out;
  Builder builder(out);
  TagState state;
  if (!style.rich) {
    builder.append(utf8, currentStyle(state, style));
    return out;
  }
  size_t chunkStart = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    if (utf8[i] != '<') {
      ++i;
      continue;
    }
    const size_t close = utf8.find('>', i + 1);
    std::optional<Tag> tag;
    // The distance counts the '<' but not the '>', so a body may have up to 31 bytes.
    if (close != std::string_view::npos && close - i <= kLongestTag)
      tag = parseTag(utf8.substr(i + 1, close - i - 1), style.color.a);
    TagState next = state;
    if (!tag || !apply(*tag, next)) {
      // Steps over the '<' alone, so a tag further on is still found: in "a<b <i>x" the body "b
      // <i" is refused, then <i> is accepted.
      ++i;  // not a tag of ours: the '<' is text
      continue;
    }
    // Must come before the state is replaced, since this text still has the old style. Between
    // adjacent tags the chunk is empty and append ignores it.
    builder.append(utf8.substr(chunkStart, i - chunkStart), currentStyle(state, style));
    state = std::move(next);
    i = close + 1;
    chunkStart = i;
  }
  // Text after the last tag; tags left open simply hold to the end.
  builder.append(utf8.substr(chunkStart), currentStyle(state, style));
  return out;
}

}  // namespace engine::text
