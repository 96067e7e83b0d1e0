// The device culture a window run reads from the environment: LC_ALL, then LC_MESSAGES, then
// LANG, each empty, "C" or "POSIX" value passing to the next.
#include <gtest/gtest.h>

#include <string>

#include "../support/ScopedEnv.h"
#include "app/AppOptions.h"

TEST(SystemLocale, FollowsTheUsualOrderAndSkipsNoPreference) {
  struct Case {
    const char *all, *messages, *lang;
    std::string culture;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
      {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ja-JP"},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr-FR"},
      {"", "pt_BR", "de_DE.UTF-8", "pt-BR"},
      {"C", "POSIX", "ko_KR.UTF-8", "ko-KR"},
      {"C.UTF-8", nullptr, "vi_VN", "vi-VN"},
      {nullptr, "sr_RS@latin", nullptr, "sr-RS"},
      {nullptr, nullptr, "ar", "ar"},
      {"C", "", "POSIX", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(app::localeFromEnvironment(), c.culture)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}
