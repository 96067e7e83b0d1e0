#include "engine/text/ScriptItemizer.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace engine::text {

namespace {

struct CodePoint {
  int start;
  int length;
  UChar32 c;
  UScriptCode script;  // as resolved: weak code points take a neighbour's
  bool weak;           // Common or Unknown: punctuation, digits, spaces, symbols
  bool mark;           // combining: stays with its base
  int face = Sans;
};

bool isHanLike(UScriptCode s) {
  return s == USCRIPT_HAN || s == USCRIPT_HIRAGANA || s == USCRIPT_KATAKANA ||
         s == USCRIPT_KATAKANA_OR_HIRAGANA || s == USCRIPT_BOPOMOFO;
}

bool isCjkScript(UScriptCode s) { return isHanLike(s) || s == USCRIPT_HANGUL; }

bool isWide(UChar32 c) {
  const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

std::vector<CodePoint> decode(std::u16string_view text) {
  std::vector<CodePoint> out;
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(text.data(), i, length, c);
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &err);
    const int category = u_charType(c);
    const bool mark = script == USCRIPT_INHERITED || category == U_NON_SPACING_MARK ||
                      category == U_ENCLOSING_MARK || category == U_COMBINING_SPACING_MARK;
    const bool weak = !mark && (script == USCRIPT_COMMON || script == USCRIPT_UNKNOWN);
    out.push_back({start, i - start, c, script, weak, mark});
  }
  return out;
}

// Weak code points and marks take the script before them; leading ones the first strong script.
void resolveScripts(std::vector<CodePoint>& cps) {
  UScriptCode last = USCRIPT_INVALID_CODE;
  for (CodePoint& cp : cps) {
    if (!cp.weak && !cp.mark) last = cp.script;
    else if (last != USCRIPT_INVALID_CODE) cp.script = last;
  }
  UScriptCode next = USCRIPT_LATIN;
  for (auto it = cps.rbegin(); it != cps.rend(); ++it) {
    if (!it->weak && !it->mark) next = it->script;
    if (it->script == USCRIPT_COMMON || it->script == USCRIPT_INHERITED || it->script == USCRIPT_UNKNOWN)
      it->script = next;
  }
}

// The CJK face for the whole text: the language decides, else kana means Japanese and Hangul
// Korean, else Simplified Chinese.
int contextCjkFace(const std::vector<CodePoint>& cps, const LanguageHint& language) {
  if (language.cjkFace >= 0) return language.cjkFace;
  bool hangul = false;
  for (const CodePoint& cp : cps) {
    if (cp.script == USCRIPT_HIRAGANA || cp.script == USCRIPT_KATAKANA) return CjkJapanese;
    hangul = hangul || cp.script == USCRIPT_HANGUL;
  }
  return hangul ? CjkKorean : CjkSimplified;
}

int faceFor(const CodePoint& cp, int cjkFace) {
  if (cp.weak && isWide(cp.c)) return cjkFace;  // fullwidth punctuation is drawn by the CJK face
  if (isCjkScript(cp.script)) return cjkFace;
  if (cp.script == USCRIPT_ARABIC) return Arabic;
  return Sans;
}

// Another face for a code point the first choice lacks; the first choice stays when none has it.
int fallbackFace(const CodePoint& cp, int chosen, int cjkFace, FontSet& fonts) {
  if (needsNoGlyph(static_cast<char32_t>(cp.c)) || fonts.hasGlyph(chosen, cp.c)) return chosen;
  const int wideOrder[] = {cjkFace, Sans, Arabic};
  const int narrowOrder[] = {Sans, Arabic, cjkFace};
  for (int face : isWide(cp.c) ? wideOrder : narrowOrder)
    if (face != chosen && fonts.hasGlyph(face, cp.c)) return face;
  return chosen;
}

UScriptCode runScript(UScriptCode s) { return isHanLike(s) ? USCRIPT_HAN : s; }

}  // namespace

bool needsNoGlyph(char32_t c) {
  const auto cp = static_cast<UChar32>(c);
  return u_charType(cp) == U_CONTROL_CHAR || u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
         c == 0x2028 || c == 0x2029;
}

Itemized itemize(std::u16string_view text, const LanguageHint& language, FontSet& fonts) {
  std::vector<CodePoint> cps = decode(text);
  const int cjkFace = contextCjkFace(cps, language);
  resolveScripts(cps);
  for (size_t i = 0; i < cps.size(); ++i) {
    CodePoint& cp = cps[i];
    if (cp.mark && i > 0) {
      cp.face = cps[i - 1].face;  // a mark is shaped with its base or not at all
      continue;
    }
    cp.face = fallbackFace(cp, faceFor(cp, cjkFace), cjkFace, fonts);
  }
  Itemized out;
  out.face.resize(text.size());
  out.script.resize(text.size());
  for (const CodePoint& cp : cps) {
    for (int u = cp.start; u < cp.start + cp.length; ++u) {
      out.face[u] = static_cast<uint8_t>(cp.face);
      out.script[u] = runScript(cp.script);
    }
  }
  return out;
}

std::string scriptTag(UScriptCode script) {
  const char* name = uscript_getShortName(script);
  return name && std::char_traits<char>::length(name) == 4 ? name : "Zyyy";
}

}  // namespace engine::text
