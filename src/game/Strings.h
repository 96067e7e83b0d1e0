#pragma once
// String helpers the scene components share.
#include <string>
#include <string_view>

namespace game {

// Upper case as titles and answers show it, in every script the game has (ß becomes SS,
// Cyrillic and Vietnamese letters too). The rules are the root locale's, so the player's own
// locale (a Turkish dotted i) never changes a text or a country code.
std::string upper(std::string_view utf8);

// A 32-bit float in its shortest general form with at most seven significant digits.
std::string floatText(float f);

// A whole decimal number and nothing else ("12"; not "", "+1", "1.5" or "7 "), into out.
bool parseDecimal(std::string_view s, int& out);

}  // namespace game
