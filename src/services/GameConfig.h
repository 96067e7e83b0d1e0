#pragma once
// The game configuration the services deliver when they have loaded (JSON text).
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct GameConfigBase {
  std::string version = "1";
  bool adsEnabled = true;
  int interstitialEveryLevels = 1;   // how often next-level shows an interstitial
  std::string chatLink;              // the players' chat invitation (https only)
  std::string storeLink;             // where "more games" lead

  // Unknown keys are ignored; a key of the wrong type is an error naming it.
  static bool parse(const std::string& text, GameConfigBase& out, std::string& error);
  nlohmann::json toJson() const;
};

}  // namespace game
