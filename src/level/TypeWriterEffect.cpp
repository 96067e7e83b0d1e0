#include "level/TypeWriterEffect.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/core/Utf16.h"
#include "engine/ui/Text.h"
#include "flow/LevelDataController.h"
#include "home/SelfVoicing.h"
#include "level/LevelController.h"

namespace game {

double TypeWriterEffect::readingPause(int units) {
  if (units <= 30) return 2;
  if (units <= 40) return 3;
  if (units <= 50) return 5;
  return 7;
}

void TypeWriterEffect::Enabled() {
  delay = 0.01f;
  auto* label = object().get<engine::Text>();
  fullText = label ? label->text : "";
  if (label) {
    // Middle-left, where the line starts; for a right-to-left question (Arabic) that start is
    // on the right, so it types from the right edge as its readers expect.
    label->alignment = engine::isRightToLeft(fullText) ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
    // Laid out whole from the start: the typed part grows inside lines that stay put.
    label->fullText = fullText;
    label->text.clear();
  }
  invoke("startWait", 0.4);
}

void TypeWriterEffect::startWait() { startSequence(ShowText()); }

engine::Sequence TypeWriterEffect::ShowText() {
  const int length = engine::utf16Length(fullText);
  // An empty question still hands over, after the shortest pause, so the level goes on.
  if (length == 0) {
    TextCounter();
    co_return;
  }
  // Character i is due at start + i x delay. Due times are absolute, so a frame longer than the
  // delay shows every character that has come due instead of slowing the whole question down.
  const double start = world().time();
  currentText.reserve(fullText.size());  // a prefix of valid text fits: no allocation per character
  for (int i = 0; i < length; ++i) {
    // Counted in UTF-16 units; the shown part never ends inside a surrogate pair.
    engine::utf16PrefixInto(currentText, fullText, i + 1);
    if (auto* label = object().get<engine::Text>()) label->text = currentText;
    if (i + 1 == length) {
      SelfVoicing::say(world(), fullText);
      TextCounter();
    }
    const double due = start + (i + 1) * static_cast<double>(delay);
    if (due > world().time() + 1e-9) co_await engine::wait(due - world().time());
  }
}

void TypeWriterEffect::TextCounter() { invoke("BehaveHere", readingPause(engine::utf16Length(fullText))); }

void TypeWriterEffect::BehaveHere() {
  engine::Object* camera = nullptr;
  world().forEachObject([&](engine::Object& o) {
    if (!camera && o.name() == "Camera") camera = &o;
  });
  if (camera)
    if (auto* a = camera->get<engine::Animator>()) {
      a->SetTrigger("Far");
      a->ResetTrigger("Near");
    }
  if (LevelController* c = LevelController::ofLevel(world(), LevelDataController::GetLevelID(world()))) c->QBase();
}

}  // namespace game
