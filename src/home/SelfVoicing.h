#pragma once
// Reading aloud: when the player has asked for it, the question once typed, then the two answers
// ("1: ...", "2: ..."), each button's label as it takes the focus ring, and the result panels'
// titles, in the interface language. Each utterance is a stream line, "speak LANG TEXT", and goes
// to the engine's voice; nothing waits for it, so no rule of the level moves. The music ducks
// while the voice is heard.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class SelfVoicing : public engine::Component {
 public:
  // The result panels' titles, in the twelve-entry form of the screens' labels.
  std::vector<std::string> CompleteText;
  std::vector<std::string> FailedText;
  // What the buttons that show only an icon are called, in the same form.
  std::vector<std::string> SettingsName;
  std::vector<std::string> CloseName;
  std::vector<std::string> LanguageName;
  std::vector<std::string> ChatName;
  std::vector<std::string> PromoName;

  void Complete();
  void Failed();

  // Says text when reading aloud is on; anywhere, with or without this component in the scene.
  static void say(engine::World& w, const std::string& text);
  // Calls one of the operations above on the scene's component, when it has one.
  static void sayIn(engine::World& w, void (SelfVoicing::*which)());
  // The words a button reads: its first shown label; for a row's toggle, the row's label; for an
  // icon, what the scene's component calls it in the interface language; else its name.
  static std::string labelOf(engine::World& w, const engine::Object& button);
};

}  // namespace game
