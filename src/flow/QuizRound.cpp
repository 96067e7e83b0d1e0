#include "flow/QuizRound.h"

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "flow/Game.h"
#include "game/Keys.h"
#include "game/Languages.h"
#include "game/Store.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

namespace {

// levels/<level>/0 of a content file, or nullptr.
const nlohmann::json* firstQuestion(const nlohmann::json* doc, int level) {
  if (!doc || !doc->is_object() || !doc->contains("levels")) return nullptr;
  const auto& levels = (*doc)["levels"];
  const std::string key = std::to_string(level);
  if (!levels.is_object() || !levels.contains(key) || !levels[key].is_array() || levels[key].empty()) return nullptr;
  return &levels[key][0];
}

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

}  // namespace

void QuizRound::Enabled() { LoadQuestion(); }

void QuizRound::LoadQuestion() {
  engine::World& w = world();
  answered_ = false;
  if (engine::Object* h = hint.get()) h->setActive(false);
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
  if (!item && code != "en") {
    w.log().error("QuizRound: content/" + code + ".json has no question for level " + std::to_string(level) +
                  "; showing English");
    code = "en";
    item = assets ? firstQuestion(assets->json("content/en.json"), level) : nullptr;
  }
  if (!item) w.log().error("QuizRound: content/en.json has no question for level " + std::to_string(level));
  setText(question, textOf(item, "q"), code);
  setText(answer1, textOf(item, "a1"), code);
  setText(answer2, textOf(item, "a2"), code);
  const nlohmann::json* answers = assets ? assets->json("content/answers.json") : nullptr;
  const nlohmann::json* r = firstQuestion(answers, level);
  right = r && r->is_number_integer() ? r->get<int>() : 0;
  if (right != 1 && right != 2) {
    w.log().error("QuizRound: content/answers.json has no right answer (1 or 2) for level " + std::to_string(level));
    right = 0;
  }
}

void QuizRound::OnAnswer(int n) {
  if (answered_) return;
  answered_ = true;
  Game* game = world().findObjectOfType<Game>();
  if (n == right) {
    if (game) game->WinLevel();
    return;
  }
  if (engine::Object* h = hint.get()) h->setActive(true);
  setButtons(false);
  invoke("Retry", hintSeconds);
}

void QuizRound::Retry() {
  if (Game* game = world().findObjectOfType<Game>()) game->ResetLevel();
}

void QuizRound::setButtons(bool on) {
  if (engine::Button* b = answer1Button.get()) b->interactable = on;
  if (engine::Button* b = answer2Button.get()) b->interactable = on;
}

}  // namespace game
