#include "home/ChangeLanguage.h"

#include <charconv>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/Keys.h"
#include "game/LanguageFiles.h"
#include "game/Languages.h"
#include "game/Store.h"

namespace game {

namespace {
// The interface language follows the stored one, so CJK labels get their own glyph forms.
void syncUiLanguage(engine::World& w, int number) {
  const char* code = languageCode(number);
  if (auto* ui = w.service<engine::UiLanguage>(); ui && *code && ui->code != code) ui->code = code;
}
}  // namespace

void ChangeLanguage::FirstFrame() { LanguageCheck(); }

void ChangeLanguage::OnChooseLanguage() {
  engine::Object* tapped = world().selected();
  if (!tapped) return;
  const std::string& name = tapped->name();
  int number = 0;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (ec != std::errc() || p != name.data() + name.size() || name.empty()) {
    world().log().error("ChangeLanguage: button \"" + name + "\" is not a language number");
    return;
  }
  Prefs(world()).setInt(keys::CurrentLanguage, number);
  readShownLanguages(world());  // its texts are read now, before this frame draws them
  syncUiLanguage(world(), number);
  LanguageCheck();
}

void ChangeLanguage::LanguageCheck() {
  engine::Object* parent = ButtonParent.get();
  if (!parent) return;
  const std::string stored = std::to_string(Prefs(world()).getInt(keys::CurrentLanguage));
  for (std::size_t i = 0; i < parent->childCount(); ++i) {
    engine::Object* child = parent->child(i);
    if (auto* img = child->get<engine::Image>()) img->sprite = child->name() == stored ? Greenimg : Grayimg;
  }
}

// The caption is written as the scene is made, so the first frame drawn already shows it.
void LanguageSelection::Created() { refresh(); }

void LanguageSelection::Update() { refresh(); }

namespace {

// The entry for language `lang`, English (entry 1) for an empty one; nullptr out of range.
const std::string* entryFor(const std::vector<std::string>& texts, int lang) {
  if (lang < 0 || lang >= static_cast<int>(texts.size())) return nullptr;
  // A language whose file could not be read has empty texts here: show English (entry 1).
  const std::string& own = texts[static_cast<std::size_t>(lang)];
  return own.empty() && texts.size() > 1 ? &texts[1] : &own;
}

}  // namespace

void LanguageSelection::refresh() {
  engine::Text* t = txt.get();
  if (!t) {
    txt = engine::Ref<engine::Text>(object().get<engine::Text>());
    if (!(t = txt.get())) return;
  }
  // Every label asks every frame: the language is read once, and a text already shown is not
  // written again.
  const int lang = Prefs(world()).getInt(keys::CurrentLanguage);
  syncUiLanguage(world(), lang);
  if (const std::string* shown = entryFor(SelfText, lang); shown && t->text != *shown) t->text = *shown;
}

const std::string& ownText(engine::World& w, const std::vector<std::string>& texts) {
  static const std::string kNone;
  const std::string* shown = entryFor(texts, Prefs(w).getInt(keys::CurrentLanguage));
  return shown ? *shown : kNone;
}

}  // namespace game
