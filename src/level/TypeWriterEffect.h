#pragma once
// Types the question out each time its bubble is shown: 0.4 s of blank, then one more
// character every `delay` (the label lays the whole question out and shows the typed part), then a reading pause by the text's length in UTF-16 units, then the
// camera pulls back and the level controller shows the answers.
#include <string>

#include "engine/core/Component.h"

namespace game {

class TypeWriterEffect : public engine::Component {
 public:
  float delay = 0.1f;
  std::string fullText;
  std::string currentText;

  void Enabled() override;
  void startWait();
  void TextCounter();
  void BehaveHere();

  // The reading pause for a text of `units` UTF-16 units.
  static double readingPause(int units);

 private:
  engine::Sequence ShowText();
};

}  // namespace game
