/*
 * Turns on-screen words into speech. The callers' texts and the result titles all pass through
 * say, which checks the player's option, writes the stream line and then hands the text to the
 * voice service. labelOf chooses the words for a button but does not speak them.
 */
#include "home/SelfVoicing.h"

#include "engine/audio/Voice.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/Accessibility.h"
#include "home/ChangeLanguage.h"

namespace game {

namespace {
// Searches depth first, an object's own text before its children's. Inactive branches are skipped,
// so of a toggle's "On" and "Off" the hidden one is not read.
const engine::Text* firstLabel(const engine::Object& o) {
  if (!o.activeInTree()) return nullptr;
  if (const auto* t = o.get<engine::Text>(); t && t->live() && !t->text.empty()) return t;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (const engine::Text* t = firstLabel(*o.child(i))) return t;
  return nullptr;
}
}  // namespace

void SelfVoicing::say(engine::World& w, const std::string& text) {
  if (text.empty() || !accessOptions(w).selfVoicing) return;
  const auto* ui = w.service<engine::UiLanguage>();
  const std::string language = ui ? ui->code : "en";
  // The line is written even when the world has no voice service.
  w.stream().emit("speak " + language + " " + text);
  // With sound off the voice is still called, at volume 0.
  if (auto* voice = w.service<engine::Voice>()) voice->say(text, language, Prefs(w).getInt(keys::Sound) == 1 ? 1.0f : 0.0f);
}

void SelfVoicing::sayIn(engine::World& w, void (SelfVoicing::*which)()) {
  if (auto* v = w.findObjectOfType<SelfVoicing>()) (v->*which)();
}

std::string SelfVoicing::labelOf(engine::World& w, const engine::Object& button) {
  if (const engine::Text* t = firstLabel(button)) return t->text;
  if (const engine::Object* row = button.parent())
    if (const engine::Object* label = row->findChild("Label"))
      if (const engine::Text* t = firstLabel(*label)) return t->text;
  if (const auto* v = w.findObjectOfType<SelfVoicing>()) {
    // Icons are matched by object name. A "Close" button whose CloseName has no text for the
    // language falls through to the last line and reads "Close".
    const std::pair<const char*, const std::vector<std::string>*> icons[] = {
        {"Settings", &v->SettingsName}, {"Close", &v->CloseName}, {"Language", &v->LanguageName},
        {"Chat", &v->ChatName},         {"Promo", &v->PromoName}};
    for (const auto& [name, words] : icons)
      if (button.name() == name)
        if (std::string said = ownText(w, *words); !said.empty()) return said;
  }
  return button.name();
}

void SelfVoicing::Complete() { say(world(), ownText(world(), CompleteText)); }
void SelfVoicing::Failed() { say(world(), ownText(world(), FailedText)); }

}  // namespace game
