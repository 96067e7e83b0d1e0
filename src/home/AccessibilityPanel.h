#pragma once
// The accessibility panel of a level scene: text size, reduced motion, high contrast, captions
// and reading aloud, each stored under its own key and applied at once. Each option's button has
// children "On" and "Off" (the text size's button a label "Value") that show its state. Opened
// from the settings panel or the A key.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace game {

class AccessibilityPanel : public engine::Component {
 public:
  engine::ObjectRef panel;
  engine::ObjectRef TextSize;
  engine::ObjectRef Motion;
  engine::ObjectRef Contrast;
  engine::ObjectRef Captions;
  engine::ObjectRef Voice;

  void Open();
  void Close();
  void OnTextSize();
  void OnMotion();
  void OnContrast();
  void OnCaptions();
  void OnVoice();

  void Created() override;

 private:
  void toggle(const char* key);
  void refresh();
  void tapFeedback();
};

}  // namespace game
