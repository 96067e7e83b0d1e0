#pragma once
// Floating-point from_chars and the shortest to_chars for a standard library that has only the
// integer ones. from_chars: the same grammar and results (the longest number at the start, no
// leading space or '+', "inf" and "nan", the exponent as the format asks), read with strtod
// whatever the C locale's decimal point is; hexadecimal floats are refused, the game never
// writes them. toChars: the fewest digits that read back as the same double, fixed or
// scientific, whichever is shorter (fixed on a tie), as std::to_chars(first, last, double).
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace sir_compat {

inline bool startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word)
    if (p == last || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

// Length of the number at the start of [first, last) under `fmt`; 0 when there is none.
inline std::size_t floatLength(const char* first, const char* last, std::chars_format fmt, bool& special) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  special = false;
  if (startsWithNoCase(p, last, "inf")) {
    special = true;
    return static_cast<std::size_t>(p - first) + (startsWithNoCase(p, last, "infinity") ? 8 : 3);
  }
  if (startsWithNoCase(p, last, "nan")) {
    special = true;
    const char* q = p + 3;
    if (q != last && *q == '(') {
      const char* r = q + 1;
      while (r != last && (std::isalnum(static_cast<unsigned char>(*r)) || *r == '_')) ++r;
      if (r != last && *r == ')') q = r + 1;
    }
    return static_cast<std::size_t>(q - first);
  }
  auto digits = [&](const char* q) {
    while (q != last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
    return q;
  };
  const char* q = digits(p);
  bool any = q != p;
  if (q != last && *q == '.') {
    const char* f = digits(q + 1);
    any = any || f != q + 1;
    q = f;
  }
  if (!any) return 0;
  const bool exponentAllowed = fmt != std::chars_format::fixed;
  const bool exponentNeeded = fmt == std::chars_format::scientific;
  if (exponentAllowed && q != last && (*q == 'e' || *q == 'E')) {
    const char* e = q + 1;
    if (e != last && (*e == '+' || *e == '-')) ++e;
    const char* d = digits(e);
    if (d != e) return static_cast<std::size_t>(d - first);
  }
  return exponentNeeded ? 0 : static_cast<std::size_t>(q - first);
}

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value,
                                 std::chars_format fmt = std::chars_format::general) {
  bool special = false;
  const std::size_t n = fmt == std::chars_format::hex ? 0 : floatLength(first, last, fmt, special);
  if (n == 0) return {first, std::errc::invalid_argument};
  std::string text(first, n);
  // strtod reads the C locale's decimal point: the one in the text becomes that.
  if (const char* point = std::localeconv()->decimal_point; point && std::strcmp(point, ".") != 0)
    if (const std::size_t dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, point);
  errno = 0;
  char* end = nullptr;
  const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                              : static_cast<T>(std::strtod(text.c_str(), &end));
  if (errno == ERANGE && !special && (std::isinf(parsed) || parsed == 0)) return {first + n, std::errc::result_out_of_range};
  value = parsed;
  return {first + n, std::errc()};
}

// The shortest digits of a finite, non-zero |value| and its decimal exponent: value is
// d.ddd x 10^exponent.
inline void shortestDigits(double value, std::string& digits, int& exponent) {
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  // "d[<point>ddd]e<sign>xx", whatever the locale's point is.
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
  exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

inline std::to_chars_result toChars(char* first, char* last, double value) {
  std::string text;
  if (std::signbit(value) && !std::isnan(value)) text = "-";
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (value == 0) {
    text += "0";
  } else {
    std::string digits;
    int e = 0;
    shortestDigits(std::fabs(value), digits, e);
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char exp[16];  // room for any int, so the compiler sees no cut
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    scientific += exp;
    std::string fixed;
    const int n = static_cast<int>(digits.size());
    if (e < 0) fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
    else if (n <= e + 1) fixed = digits + std::string(static_cast<std::size_t>(e + 1 - n), '0');
    else fixed = digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + digits.substr(static_cast<std::size_t>(e + 1));
    text += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

}  // namespace sir_compat
