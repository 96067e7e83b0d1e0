// The browser build's floating-point from_chars against the standard library's own, case by case:
// where the two differ, a driver line or a size tag would read differently in the page.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>

#include "../../webpage/compat/float_chars.h"

namespace {

struct Case {
  const char* text;
  std::chars_format fmt;
};

// The format decides how far a text is read: "1e5" is 1 under fixed, which stops before the e, and
// 100000 under scientific, where "7" is refused for want of an exponent. "1e+" reads as 1, since
// an exponent without digits isn't taken. 3.40282e39 fits a double but overflows a float.
const Case kCases[] = {
    {"0", std::chars_format::general},       {"1.5", std::chars_format::general},
    {"-2.25e3", std::chars_format::general}, {"1e5", std::chars_format::fixed},
    {"1e5", std::chars_format::scientific},  {"7", std::chars_format::scientific},
    {".5", std::chars_format::general},      {"5.", std::chars_format::general},
    {".", std::chars_format::general},       {"-", std::chars_format::general},
    {"+1", std::chars_format::general},      {" 1", std::chars_format::general},
    {"1e", std::chars_format::general},      {"1e+", std::chars_format::general},
    {"1.5e-3x", std::chars_format::general}, {"inf", std::chars_format::general},
    {"-Infinity", std::chars_format::general}, {"infinit", std::chars_format::general},
    {"nan", std::chars_format::general},     {"nan(abc)", std::chars_format::general},
    {"nan(", std::chars_format::general},    {"1e999", std::chars_format::general},
    {"1e-999", std::chars_format::general},  {"0x1p3", std::chars_format::general},
    {"12abc", std::chars_format::fixed},     {"", std::chars_format::general},
    {"3.40282e39", std::chars_format::general},
};

// Runs both readers on each case and compares the error, the characters consumed and the value.
// Both values start at 42 because a failed read leaves its target alone, so a reader that wrote on
// failure would show up in the last check.
template <class T>
void compareAll() {
  for (const Case& c : kCases) {
    const std::string s = c.text;
    T want = 42, got = 42;
    const auto w = std::from_chars(s.data(), s.data() + s.size(), want, c.fmt);
    const auto g = sir_compat::fromChars(s.data(), s.data() + s.size(), got, c.fmt);
    SCOPED_TRACE("\"" + s + "\" as " + (sizeof(T) == 4 ? "float" : "double"));
    EXPECT_EQ(g.ec, w.ec);
    EXPECT_EQ(g.ptr - s.data(), w.ptr - s.data());
    // NaN is unequal to itself, so it needs its own check.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, want);
    }
  }
}

TEST(FloatChars, ReadsAsTheStandardLibraryDoes) {
  compareAll<double>();
  compareAll<float>();
}

// The shortest text of a double, as the standard library writes it.
TEST(FloatChars, WritesAsTheStandardLibraryDoes) {
  // The values sit on both sides of the switch between notations: 100 is shorter as "100" than as
  // "1e+02", while 1e-7 is shorter as "1e-07". 0.1 + 0.2 needs all 17 digits, and -0.0 must keep
  // its sign.
  const double values[] = {0.0, -0.0, 1.0, 0.0125, 1e-7, 123456789.0, 1e21, 1e22, 1.5e300, 5e-324,
                           0.1 + 0.2, 1.0 / 3, -2.5, 100.0, 1234.5678, 1e15, 1e16, 123e-20,
                           1.7976931348623157e308, 1761234567890.125};
  for (double v : values) {
    char want[64], got[64];
    const auto w = std::to_chars(want, want + sizeof want, v);
    const auto g = sir_compat::toChars(got, got + sizeof got, v);
    ASSERT_EQ(g.ec, std::errc());
    // Neither writer ends its text with a null, so the returned pointer marks the end.
    EXPECT_EQ(std::string(got, g.ptr), std::string(want, w.ptr));
  }
  // "0.0125" takes six characters; the length is checked before anything is copied.
  char small[3];
  EXPECT_EQ(sir_compat::toChars(small, small + sizeof small, 0.0125).ec, std::errc::value_too_large);
}

// A German locale, installed or else compiled into a folder of the test's own with localedef.
bool useGermanNumbers() {
  // Success leaves the comma locale in force for the whole process, so the caller has to save the
  // old one first and restore it.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  const std::string folder = ::testing::TempDir() + "float-chars-locales";
  const std::string make = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                           "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) return false;
  ::setenv("LOCPATH", folder.c_str(), 1);
  // LOCPATH is needed only while the locale is loaded, so it is set just around this call.
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return ok;
}

// A locale with a decimal comma must not change what "1.5" is, read or written.
TEST(FloatChars, IgnoresTheDecimalPointOfTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!useGermanNumbers()) GTEST_SKIP() << "no German locale, and localedef could not make one";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  double v = 0;
  const std::string s = "1.5";
  const auto r = sir_compat::fromChars(s.data(), s.data() + s.size(), v);
  char text[16];
  const auto written = sir_compat::toChars(text, text + sizeof text, 1.5);
  // Restored before the checks, so their outcome can't leave the comma in place for later tests.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(std::string(text, written.ptr), "1.5");
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, s.data() + s.size());
  EXPECT_EQ(v, 1.5);
}

}  // namespace
