#pragma once
// The content a level or interview scene is about to play, checked as the scene loads. It sits
// on the controller's object, before the controller, so its field is read first:
//   {"type": "LevelContent", "Files": {"level": 7, "dots": 4, "answers": "content/answers.json",
//                                      "languages": [eleven files, English first]}}
//   "Files": {"interview": true, "answers": ..., "languages": [...]}
// The right answers, the English texts and the dots must hold for the part (ContentRules):
// otherwise the field fails, and with it the load, naming the file, the entry and what is
// allowed, so a level that cannot be won never opens. A translation that breaks the rules is
// named in one log line and its language shows the English texts; one that cannot be read is
// named by the loader, once, and is shown in English too. A translation held back because its
// language is not shown (game/LanguageFiles.h) is checked, and named, when it is first shown.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"

namespace engine {
class AssetStore;
}

namespace game {

struct ContentFiles {
  nlohmann::json files;       // as the scene gave them
  std::vector<bool> english;  // by language number - 1: this language shows the English texts
  std::vector<bool> checked;  // by language number - 1: its file was read and checked

  // Runs the checks; throws engine::FieldError when the part cannot be played.
  void load(const nlohmann::json& j, engine::LoadContext& ctx);
  // Checks language `i` (0 for English) when it was held back and no longer is.
  void checkLanguage(std::size_t i, engine::World& w);
  // Checks every language let in since the last look.
  void checkLetIn(engine::World& w);

 private:
  int level_ = 0;  // the part checked: a level number, 0 for the interview
  const engine::AssetStore* assets_ = nullptr;
  bool looked_ = false;
  unsigned holdBacks_ = 0;  // the assets' count of holdBack calls at the last look
};

class LevelContent : public engine::Component {
 public:
  ContentFiles Files;

  // Whether language `language` shows the English texts; a language held back until now is
  // checked first.
  bool showsEnglish(int language);
  // A language is checked as soon as its file is let in, so a fault in it is named when the
  // player switches to it.
  void Update() override;
  // Whether the part on this object shows language `language` in English.
  static bool showsEnglish(const engine::Component& partner, int language);
};

}  // namespace game

namespace engine {

template <>
struct FieldCodec<game::ContentFiles> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static nlohmann::json toJson(const game::ContentFiles& c);
  static void fromJson(game::ContentFiles& c, const nlohmann::json& j, LoadContext& ctx) { c.load(j, ctx); }
  static Object* objectAt(const game::ContentFiles&, int) { return nullptr; }
  static int size(const game::ContentFiles&) { return -1; }
};

}  // namespace engine
