#include "services/GameConfig.h"

#include "engine/data/Assets.h"
#include "engine/core/JsonNumbers.h"

namespace game {

bool GameConfigBase::parse(const std::string& text, GameConfigBase& out, std::string& error) {
  nlohmann::json j;
  std::string why;
  if (!engine::parseJson(text, j, why) || !j.is_object()) {
    error = "game configuration: not a JSON object" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  GameConfigBase c;
  try {
    c.version = j.value("version", c.version);
    c.adsEnabled = j.value("adsEnabled", c.adsEnabled);
    if (j.contains("interstitialEveryLevels")) {
      const auto n = engine::numberAs<int>(j["interstitialEveryLevels"]);
      if (!n || *n < 0) {
        error = "game configuration: \"interstitialEveryLevels\" is a whole number from 0, not " +
                j["interstitialEveryLevels"].dump();
        return false;
      }
      c.interstitialEveryLevels = *n;
    }
    c.chatLink = j.value("chatLink", c.chatLink);
    c.storeLink = j.value("storeLink", c.storeLink);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("game configuration: ") + e.what();
    return false;
  }
  out = c;
  return true;
}

nlohmann::json GameConfigBase::toJson() const {
  return {{"version", version},
          {"adsEnabled", adsEnabled},
          {"interstitialEveryLevels", interstitialEveryLevels},
          {"chatLink", chatLink},
          {"storeLink", storeLink}};
}

}  // namespace game
