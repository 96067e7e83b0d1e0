/*
 * Puts a caption in its box and hides it again when its time is up. show opens the box and records
 * when to hide it in shown_; Update goes through that list each frame.
 */
#include "home/SoundCaptions.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/Accessibility.h"
#include "home/ChangeLanguage.h"

namespace game {

void SoundCaptions::Created() {
  for (engine::ObjectRef* b : {&girlBox, &manBox, &panelBox})
    if (engine::Object* o = b->get()) o->setActive(false);
}

void SoundCaptions::say(engine::World& w, void (SoundCaptions::*which)()) {
  if (auto* c = w.findObjectOfType<SoundCaptions>()) (c->*which)();
}

void SoundCaptions::show(const engine::ObjectRef& box, const std::vector<std::string>& texts) {
  if (!accessOptions(world()).captions) return;
  const std::string text = ownText(world(), texts);
  if (text.empty()) return;
  // Emitted before the box is looked up, so the stream gets the caption even where the scene has
  // no box for it.
  world().stream().emit("caption " + text);
  engine::Object* b = box.get();
  if (!b) return;
  if (engine::Object* l = b->findChild("Label"))
    if (auto* t = l->get<engine::Text>()) t->text = text;
  b->setActive(true);
  // A box keeps one entry, so a new caption restarts its time: captions at 10.0 and 11.0 in one
  // box hide it at 13.5, not at 12.5.
  std::erase_if(shown_, [b](const Shown& s) { return s.box.get() == b; });
  shown_.push_back({engine::ObjectRef(b), world().time() + kShownSeconds});
}

void SoundCaptions::Update() {
  const double now = world().time();
  std::erase_if(shown_, [now](const Shown& s) {
    if (now < s.hideAt) return false;
    if (engine::Object* o = s.box.get()) o->setActive(false);
    return true;
  });
}

}  // namespace game
