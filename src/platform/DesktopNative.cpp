#include "platform/DesktopNative.h"

#include <vector>

#include "game/Strings.h"

namespace game {

namespace {

// ASCII only: culture names are ASCII, and <cctype> would follow the current locale.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allOf(std::string_view s, bool (*test)(char)) {
  for (char c : s) {
    if (!test(c)) return false;
  }
  return !s.empty();
}

}  // namespace

std::string regionOfLocale(std::string_view name) {
  // Drop ".UTF-8" and "@euro": only language, script and region are of interest.
  name = name.substr(0, name.find_first_of(".@"));
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    const std::size_t cut = name.find_first_of("-_");
    parts.push_back(name.substr(0, cut));
    name = cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1);
  }
  // After the language: an optional four-letter script, then two letters or three digits.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view p = parts[i];
    if (p.size() == 2 && allOf(p, isLetter)) return upper(p);
    if (p.size() == 3 && allOf(p, isDigit)) return std::string(p);
    if (!(p.size() == 4 && allOf(p, isLetter))) break;
  }
  return "";
}

void DesktopNative::ShareMultiple(const std::string& body,
                                  const std::optional<std::vector<std::string>>&,
                                  const std::string& url, const std::string&, const std::string&,
                                  bool, const std::string&) {
  std::string text = body;
  if (!url.empty() && text.find(url) == std::string::npos) {
    text += text.empty() ? url : "\n" + url;
  }
  clipboard_.setText(text);
  toasts_.showToast(kCopiedMessage);
}

}  // namespace game
