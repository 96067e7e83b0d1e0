// The game configuration the services deliver: a key of the wrong type fails by its name, and
// nothing of that configuration is taken.
#include <gtest/gtest.h>

#include "services/GameConfig.h"

namespace {

// Each message has to name the key, the type it wants, and the type and value it got. The first
// case also checks the "game configuration:" prefix.
TEST(GameConfig, AKeyOfTheWrongTypeIsNamed) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"chatLink": 5})", R"(game configuration: "chatLink" is a text (an https: link), not number 5)"},
      {R"({"chatLink": {"url": "https://x"}})", R"("chatLink" is a text (an https: link), not object {"url":"https://x"})"},
      {R"({"storeLink": false})", R"("storeLink" is a text (a link), not boolean false)"},
      {R"({"version": 2})", R"("version" is a text, not number 2)"},
      {R"({"adsEnabled": "no"})", R"("adsEnabled" is true or false, not string "no")"},
  };
  for (const auto& c : cases) {
    game::GameConfigBase config;
    // A link set beforehand makes a partial change visible: after the failed parse it must still
    // be there, even when "chatLink" was not the bad key.
    config.chatLink = "https://kept.example/";
    std::string error;
    EXPECT_FALSE(game::GameConfigBase::parse(c.text, config, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(config.chatLink, "https://kept.example/") << c.text;
  }
  game::GameConfigBase config;
  std::string error;
  // The counterpart: a text with just two keys parses, so the others may be left out, and both
  // values reach the config.
  ASSERT_TRUE(game::GameConfigBase::parse(R"({"chatLink": "https://chat.example/", "adsEnabled": false})", config, error)) << error;
  EXPECT_EQ(config.chatLink, "https://chat.example/");
  EXPECT_FALSE(config.adsEnabled);
}

}  // namespace
