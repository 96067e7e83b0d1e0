/*
 * Each option's handler gives the tap feedback, writes the new value to the preference store,
 * applies the presentation and then redraws the buttons from the options read back. The panel
 * keeps no copy of the options, so every redraw starts from accessOptions.
 */
#include "home/AccessibilityPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/Accessibility.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"

namespace game {

namespace {
void showState(engine::Object* button, bool on) {
  if (!button) return;
  if (engine::Object* o = button->findChild("On")) o->setActive(on);
  if (engine::Object* o = button->findChild("Off")) o->setActive(!on);
}
}  // namespace

void AccessibilityPanel::Created() {
  // Choices stored earlier take effect as the scene is made, before any tap.
  applyPresentation(world());
  refresh();
}

void AccessibilityPanel::refresh() {
  const AccessOptions o = accessOptions(world());
  if (engine::Object* b = TextSize.get())
    if (engine::Object* v = b->findChild("Value"))
      if (auto* t = v->get<engine::Text>()) t->text = std::to_string(o.textSize) + "%";
  showState(Motion.get(), o.reducedMotion);
  showState(Contrast.get(), o.highContrast);
  showState(Captions.get(), o.captions);
  showState(Voice.get(), o.selfVoicing);
}

void AccessibilityPanel::tapFeedback() {
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTap();
}

void AccessibilityPanel::toggle(const char* key) {
  tapFeedback();
  Prefs prefs(world());
  // A value other than 1 counts as off, so a stored 0 becomes 1 and a 1 becomes 0.
  prefs.setInt(key, prefs.getInt(key) == 1 ? 0 : 1);
  applyPresentation(world());
  refresh();
}

void AccessibilityPanel::Open() {
  tapFeedback();
  // Redrawn before it is shown, so the panel opens with the options as they are now.
  refresh();
  if (engine::Object* p = panel.get()) p->setActive(true);
}

void AccessibilityPanel::Close() {
  // Closing has its own back sound, so tapFeedback, which plays the plain tap, is not used here.
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTapBack();
  if (engine::Object* p = panel.get()) p->setActive(false);
}

void AccessibilityPanel::OnTextSize() {
  tapFeedback();
  Prefs prefs(world());
  const int now = textSizeOf(prefs.getInt(keys::A11yTextSize));
  // Cycles 100, 125, 150 and back to 100; a size other than 100 or 125 also goes to 100.
  prefs.setInt(keys::A11yTextSize, now == 100 ? 125 : now == 125 ? 150 : 100);
  applyPresentation(world());
  refresh();
}

void AccessibilityPanel::OnMotion() { toggle(keys::A11yReducedMotion); }
void AccessibilityPanel::OnContrast() { toggle(keys::A11yHighContrast); }
void AccessibilityPanel::OnCaptions() { toggle(keys::A11yCaptions); }
void AccessibilityPanel::OnVoice() { toggle(keys::A11ySelfVoicing); }

}  // namespace game
