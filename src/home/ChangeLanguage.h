#pragma once
// The language panel: stores the language of the tapped button (buttons are named "1".."11")
// and marks the button of the stored language.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/ui/Text.h"

namespace game {

class ChangeLanguage : public engine::Component {
 public:
  engine::ObjectRef ButtonParent;
  engine::SpriteRef Greenimg;
  engine::SpriteRef Grayimg;

  void OnChooseLanguage();
  void LanguageCheck();
  void FirstFrame() override;
};

// A label showing its own text for the stored language: SelfText[language], twelve entries (an
// empty one, as a language file that cannot be read leaves it, shows entry 1: English).
class LanguageSelection : public engine::Component {
 public:
  std::vector<std::string> SelfText;
  engine::Ref<engine::Text> txt;

  void Created() override;
  void Update() override;

 private:
  void refresh();
};

// The entry of a twelve-entry text list for the stored language (English for an empty entry);
// "" when the stored language is out of the list's range. A reference into texts, so a caption
// written every frame copies into the buffer it has rather than making a string each time.
const std::string& ownText(engine::World& w, const std::vector<std::string>& texts);

}  // namespace game
