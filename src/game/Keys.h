#pragma once
// Every preference-store key the game reads or writes, in one place. All reads use the store's
// plain defaults (0, 0.0, ""); keys compare exactly, case included.
#include <string>

namespace game::keys {

// Global keys of the level game.
inline constexpr const char* CurrentLanguage = "CurrentLanguage";  // int, 1..11 (0: unset)
inline constexpr const char* Sound = "Sound";                      // int, on only when 1
inline constexpr const char* Music = "Music";                      // int, on only when 1
inline constexpr const char* Haptic = "Haptic";                    // int, on only when 1
inline constexpr const char* Ads = "ads";                          // string, "" marks a first run
inline constexpr const char* AdsMarker = "AddComponentMenu";       // what "ads" holds after it
inline constexpr const char* Money = "Money";                      // int, the coin balance
inline constexpr const char* LevelComplete = "LevelComplete";      // int flag
inline constexpr const char* LevelFailed = "LevelFailed";          // int flag

// The player's accessibility choices (all 0 or unset by default: the game as it always looked).
inline constexpr const char* A11yTextSize = "A11yTextSize";            // int percent: 125, 150; else 100
inline constexpr const char* A11yReducedMotion = "A11yReducedMotion";  // int, on only when 1
inline constexpr const char* A11yHighContrast = "A11yHighContrast";    // int, on only when 1
inline constexpr const char* A11yCaptions = "A11yCaptions";            // int, on only when 1
inline constexpr const char* A11ySelfVoicing = "A11ySelfVoicing";      // int, on only when 1

// Per-level keys; n is the level number 1..39 in decimal.
inline std::string QuestionsLevel(int n) { return "QuestionsLevel" + std::to_string(n); }  // int
inline std::string LevelFill(int n) { return "Level" + std::to_string(n) + "Fill"; }       // float %
inline std::string LevelDots(int n) { return "Level" + std::to_string(n) + "Dots"; }       // int

// Keys of the interview variant; they share nothing with the level keys.
inline constexpr const char* Sss = "sss";              // int, 0 marks a first run, then 100
inline constexpr const char* Fillabout = "Fillabout";  // float %
inline constexpr const char* Dots = "Dots";            // int
inline constexpr const char* Question = "Question";    // int 1..10
inline constexpr const char* Rounds = "Rounds";        // int
inline constexpr const char* LVF = "LVF";              // string "yes"/"no"
inline constexpr const char* Lvcc = "lvcc";            // string "Yes"/"No"

}  // namespace game::keys
