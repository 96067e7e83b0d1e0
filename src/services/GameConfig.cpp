/*
 * Turns configuration text into a checked GameConfigBase and back into JSON. parse stops at the
 * first bad key with a message naming it, while absent keys keep the struct's defaults. Texts and
 * flags go through readKey; the numbers have range checks of their own.
 */
#include "services/GameConfig.h"

#include <cmath>
#include <utility>

#include "engine/data/Assets.h"
#include "engine/core/JsonNumbers.h"

namespace game {

namespace {

// Reads `key` into out when present; a value of another JSON type fails naming the key and what
// it holds, since a setting read later would fail where it is used (a tap on the chat button)
// and name nothing.
template <class T>
bool readKey(const nlohmann::json& j, const char* key, bool (nlohmann::json::*is)() const, const char* what, T& out,
             std::string& error) {
  const auto it = j.find(key);
  // An absent key counts as success and leaves out untouched; a null is present and fails the type
  // test.
  if (it == j.end()) return true;
  if (!((*it).*is)()) {
    // The replace handler keeps dump from throwing on invalid UTF-8. Long values are cut to 80
    // bytes plus "..." to keep the message short.
    std::string value = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (value.size() > 80) value = value.substr(0, 80) + "...";
    error = std::string("game configuration: \"") + key + "\" is " + what + ", not " + it->type_name() + " " + value;
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

bool GameConfigBase::parse(const std::string& text, GameConfigBase& out, std::string& error) {
  nlohmann::json j;
  std::string why;
  if (!engine::parseJson(text, j, why) || !j.is_object()) {
    // why is empty when the text is valid JSON but not an object, such as a list.
    error = "game configuration: not a JSON object" + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  // Filled in place of out, which is assigned only after the last check, so a failed parse never
  // leaves the caller a half-read configuration.
  GameConfigBase c;
  using J = nlohmann::json;
  if (!readKey(j, "version", &J::is_string, "a text", c.version, error) ||
      !readKey(j, "adsEnabled", &J::is_boolean, "true or false", c.adsEnabled, error) ||
      !readKey(j, "chatLink", &J::is_string, "a text (an https: link)", c.chatLink, error) ||
      !readKey(j, "storeLink", &J::is_string, "a text (a link)", c.storeLink, error))
    return false;
  // Each key is paired with a pointer into c, so both counts share one check: 0 passes, -1 fails.
  for (auto [key, field] : {std::pair{"interstitialFreeLevels", &c.interstitialFreeLevels},
                             std::pair{"interstitialEveryLevels", &c.interstitialEveryLevels}}) {
    if (!j.contains(key)) continue;
    const auto n = engine::numberAs<int>(j[key]);
    if (!n || *n < 0) {
      error = std::string("game configuration: \"") + key + "\" is a whole number from 0, not " + j[key].dump();
      return false;
    }
    *field = *n;
  }
  if (j.contains("interstitialMinSeconds")) {
    const auto& v = j["interstitialMinSeconds"];
    // is_number comes first because get would throw on a text.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
      error = "game configuration: \"interstitialMinSeconds\" is a number of seconds from 0, not " + v.dump();
      return false;
    }
    c.interstitialMinSeconds = v.get<double>();
  }
  out = c;
  return true;
}

// Uses the same keys as parse, so the output can be parsed again; a new setting belongs in both.
nlohmann::json GameConfigBase::toJson() const {
  return {{"version", version},
          {"adsEnabled", adsEnabled},
          {"interstitialFreeLevels", interstitialFreeLevels},
          {"interstitialEveryLevels", interstitialEveryLevels},
          {"interstitialMinSeconds", interstitialMinSeconds},
          {"chatLink", chatLink},
          {"storeLink", storeLink}};
}

}  // namespace game
