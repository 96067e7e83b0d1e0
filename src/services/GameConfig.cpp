#include "services/GameConfig.h"

namespace game {

bool GameConfigBase::parse(const std::string& text, GameConfigBase& out, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "game configuration: not a JSON object";
    return false;
  }
  GameConfigBase c;
  try {
    c.version = j.value("version", c.version);
    c.adsEnabled = j.value("adsEnabled", c.adsEnabled);
    c.interstitialEveryLevels = j.value("interstitialEveryLevels", c.interstitialEveryLevels);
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
