// The device culture a window run reads from the environment: LC_ALL, then LC_MESSAGES, then
// LANG, each empty, "C" or "POSIX" value passing to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/AppOptions.h"

namespace {

struct LocaleVariables {
  const char* all;
  const char* messages;
  const char* lang;
};

void setOrUnset(const char* name, const char* value) {
  if (value) setenv(name, value, 1);
  else unsetenv(name);
}

}  // namespace

TEST(SystemLocale, FollowsTheUsualOrderAndSkipsNoPreference) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  struct Case {
    LocaleVariables set;
    std::string culture;
  } cases[] = {
      {{nullptr, nullptr, "de_DE.UTF-8"}, "de-DE"},
      {{"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, "ja-JP"},
      {{nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"}, "fr-FR"},
      {{"", "pt_BR", "de_DE.UTF-8"}, "pt-BR"},
      {{"C", "POSIX", "ko_KR.UTF-8"}, "ko-KR"},
      {{"C.UTF-8", nullptr, "vi_VN"}, "vi-VN"},
      {{nullptr, "sr_RS@latin", nullptr}, "sr-RS"},
      {{nullptr, nullptr, "ar"}, "ar"},
      {{"C", "", "POSIX"}, ""},
      {{nullptr, nullptr, nullptr}, ""},
  };
  for (const Case& c : cases) {
    setOrUnset("LC_ALL", c.set.all);
    setOrUnset("LC_MESSAGES", c.set.messages);
    setOrUnset("LANG", c.set.lang);
    EXPECT_EQ(app::localeFromEnvironment(), c.culture)
        << (c.set.all ? c.set.all : "-") << " " << (c.set.messages ? c.set.messages : "-") << " "
        << (c.set.lang ? c.set.lang : "-");
  }
  for (int i = 0; i < 3; ++i) setOrUnset(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}
