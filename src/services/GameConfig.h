#pragma once
// The game configuration the services deliver when they have loaded (JSON text).
#include <string>

#include <nlohmann/json.hpp>

namespace game {

struct GameConfigBase {
  std::string version = "1";
  bool adsEnabled = true;
  // The interstitial's pacing at next level: none after the first interstitialFreeLevels levels,
  // then at most one every interstitialEveryLevels levels, and never two within
  // interstitialMinSeconds of play. 0, 1, 0 shows one after every level.
  int interstitialFreeLevels = 3;
  int interstitialEveryLevels = 2;
  double interstitialMinSeconds = 90;
  std::string chatLink;              // the players' chat invitation (https only)
  std::string storeLink;             // where "more games" lead

  // Unknown keys are ignored; a key of the wrong type is an error naming it.
  static bool parse(const std::string& text, GameConfigBase& out, std::string& error);
  nlohmann::json toJson() const;
};

}  // namespace game
