/*
 * Shows one question with two answers and judges the tap on them. Enabling the component loads the
 * question for the services' level index and the stored language. A tap then either wins the level
 * through Game, or shows the let-down looks and the hint until the level restarts. The flag
 * answered_ ties these paths together: the first tap sets it, further taps are ignored while it is
 * set, and a load or a retry clears it. The changed looks are put back by the next load, not by
 * the retry itself.
 */
#include "flow/QuizRound.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "flow/Game.h"
#include "game/Keys.h"
#include "game/Languages.h"
#include "game/Store.h"
#include "home/SoundManager.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

namespace {

// levels/<level>/0 of a content file, or nullptr.
const nlohmann::json* firstQuestion(const nlohmann::json* doc, int level) {
  // Each step is checked before it is indexed, because the const [] of nlohmann::json must not be
  // given a missing key. Level 7 is looked up as levels["7"][0], since JSON keys are strings.
  if (!doc || !doc->is_object() || !doc->contains("levels")) return nullptr;
  const auto& levels = (*doc)["levels"];
  const std::string key = std::to_string(level);
  if (!levels.is_object() || !levels.contains(key) || !levels[key].is_array() || levels[key].empty()) return nullptr;
  return &levels[key][0];
}

// A missing or non-string entry gives "", so a label is emptied instead of keeping the text of the
// question before.
std::string textOf(const nlohmann::json* item, const char* key) {
  if (!item || !item->is_object() || !item->contains(key) || !(*item)[key].is_string()) return "";
  return (*item)[key].get<std::string>();
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text, const std::string& language) {
  if (engine::Text* t = label.get()) {
    t->text = text;
    t->language = language;
  }
}

engine::Animator* animatorOf(const engine::ObjectRef& o) { return o.get() ? o->get<engine::Animator>() : nullptr; }

}  // namespace

void QuizRound::Enabled() { LoadQuestion(); }

// Undoes what a wrong answer left behind (flag, hint, looks, disabled buttons) before it reads
// anything, so the panel is reset even when no question is found.
void QuizRound::LoadQuestion() {
  engine::World& w = world();
  answered_ = false;
  if (engine::Object* h = hint.get()) h->setActive(false);
  restoreLooks();
  setButtons(true);
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  const int level = app ? app->GetLevelIndex() : 0;
  const int lang = Prefs(w).getInt(keys::CurrentLanguage);
  std::string code = languageCode(lang);
  if (code.empty()) {
    // 0 is a language never chosen: English, without complaint.
    if (lang != 0) w.log().error("QuizRound: language " + std::to_string(lang) + " is not 1..11; showing English");
    code = "en";
  }
  auto* assets = w.service<engine::AssetStore>();
  const nlohmann::json* item = assets ? firstQuestion(assets->json("content/" + code + ".json"), level) : nullptr;
  // English is tried a second time only if another language was read first; with "en" already
  // tried, item stays nullptr and the labels become empty.
  if (!item && code != "en") {
    w.log().error("QuizRound: content/" + code + ".json has no question for level " + std::to_string(level) +
                  "; showing English");
    // The code changes along with the text, because setText hands it to the labels as the language
    // of what they show.
    code = "en";
    item = assets ? firstQuestion(assets->json("content/en.json"), level) : nullptr;
  }
  if (!item) w.log().error("QuizRound: content/en.json has no question for level " + std::to_string(level));
  if (auto* s = w.findObjectOfType<SoundManager>(); s && item) s->onAnsVoice(false);
  setText(question, textOf(item, "q"), code);
  setText(answer1, textOf(item, "a1"), code);
  setText(answer2, textOf(item, "a2"), code);
  const nlohmann::json* answers = assets ? assets->json("content/answers.json") : nullptr;
  const nlohmann::json* r = firstQuestion(answers, level);
  // In answers.json the first element of a level's array is the number itself, not an object as in
  // the language files. When it is missing or not 1 or 2, right ends as 0, which matches neither
  // button, so both answers then count as wrong.
  right = r && r->is_number_integer() ? r->get<int>() : 0;
  if (right != 1 && right != 2) {
    w.log().error("QuizRound: content/answers.json has no right answer (1 or 2) for level " + std::to_string(level));
    right = 0;
  }
}

void QuizRound::OnAnswer(int n) {
  if (answered_) return;
  answered_ = true;
  engine::World& w = world();
  Game* game = w.findObjectOfType<Game>();
  SoundManager* sound = w.findObjectOfType<SoundManager>();
  if (sound) sound->onAnsVoice(true);
  if (n == right) {
    if (sound) sound->onLevelClear();
    if (game) game->WinLevel();
    return;
  }
  if (sound) sound->onLevelFailed();
  // Must come before the next load, which relies on the looks saved here to restore them.
  reactWrong(n);
  if (engine::Object* h = hint.get()) h->setActive(true);
  setButtons(false);
  retryAt_ = world().time() + hintSeconds;
  invoke("Retry", hintSeconds);
}

// The answer tapped wrong turns red and both characters look let down.
void QuizRound::reactWrong(int n) {
  // Every n other than 1 is taken as the second button.
  const engine::Ref<engine::Button>& tapped = n == 1 ? answer1Button : answer2Button;
  if (engine::Button* b = tapped.get())
    if (auto* img = b->object().get<engine::Image>(); img && wrongLook) {
      plainLook_ = img->sprite;
      img->sprite = wrongLook;
    }
  if (engine::Animator* a = animatorOf(man); a && manSad) {
    manRest_ = a->controller.get();
    a->setController(manSad.get());
  }
  if (engine::Animator* a = animatorOf(girl); a && girlSad) {
    girlRest_ = a->controller.get();
    a->setController(girlSad.get());
  }
  looksChanged_ = true;
}

void QuizRound::restoreLooks() {
  if (!looksChanged_) return;
  looksChanged_ = false;
  // The tapped button is not remembered, so both are looked at: the one still showing wrongLook
  // gets its sprite back, and a sprite replaced in the meantime is left alone.
  for (const engine::Ref<engine::Button>* b : {&answer1Button, &answer2Button})
    if (engine::Button* button = b->get())
      if (auto* img = button->object().get<engine::Image>(); img && plainLook_ && img->sprite.get() == wrongLook.get())
        img->sprite = plainLook_;
  if (engine::Animator* a = animatorOf(man); a && manRest_) a->setController(manRest_);
  if (engine::Animator* a = animatorOf(girl); a && girlRest_) a->setController(girlRest_);
}

// By itself after the hint's time; the call of an earlier wrong answer, whose level was already
// restarted from the button, does nothing.
void QuizRound::Retry() {
  // An example with hintSeconds 3: wrong at 10 s sets retryAt_ to 13; restarted by button and
  // wrong again at 12 s, it becomes 15. The call due at 13 then does nothing. The small margin
  // keeps rounding in the time sum from rejecting the call that is due.
  if (answered_ && world().time() + 1e-9 >= retryAt_) RetryNow();
}

void QuizRound::RetryNow() {
  if (!answered_) return;
  // Cleared before the reset, so a Retry still pending finds no answer to act on.
  answered_ = false;
  if (Game* game = world().findObjectOfType<Game>()) game->ResetLevel();
}

void QuizRound::setButtons(bool on) {
  if (engine::Button* b = answer1Button.get()) b->interactable = on;
  if (engine::Button* b = answer2Button.get()) b->interactable = on;
}

}  // namespace game
