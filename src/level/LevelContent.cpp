/*
 * Reads the content field of a scene, throws FieldError for what the part cannot be played
 * without, and records which languages have to fall back to English. load checks the right
 * answers, the dots and the English texts at once. Translations go through checkLanguage, reached
 * from load, from Update or from a question about one language. The flags in checked keep a file
 * from being examined twice, and those in english hold the result that showsEnglish returns.
 */
#include "level/LevelContent.h"

#include <filesystem>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLibrary.h"
#include "level/ContentRules.h"
#include "level/LevelTable.h"

namespace game {

using engine::FieldError;
using nlohmann::json;

namespace {

// A content file named by the field, held inside the data folder like the files "$data" names.
std::string dataFile(const json& v, const std::string& label) {
  // A missing "answers" key arrives as a JSON null and fails here as a wrong type.
  if (!v.is_string()) throw FieldError(label + " names a content file, got " + engine::describeJsonType(v));
  const std::string rel = v.get<std::string>();
  if (!engine::insideDataFolder(rel)) throw FieldError(label + ": " + rel + " is not a path inside the data folder");
  return rel;
}

content::Part partOf(const json& j, const LevelTable& table) {
  if (j.contains("interview")) {
    // Even "interview": false is refused; a level scene has to leave the key out.
    if (j["interview"] != true) throw FieldError("\"interview\" is true or left out");
    return content::Part::interview();
  }
  const auto level = j.contains("level") && j["level"].is_number_integer() ? engine::numberAs<int>(j["level"]) : std::nullopt;
  // Without a usable number this asks for level 0, which gets 0 questions; the test below refuses
  // it together with numbers the table lacks.
  const content::Part part = content::Part::ofLevel(table, level.value_or(0));
  if (!level || part.questions == 0)
    throw FieldError("\"level\" is a level number from 1 to " + std::to_string(kLevelCount) + ", got " +
                     j.value("level", json()).dump());
  return part;
}

}  // namespace

void ContentFiles::load(const json& j, engine::LoadContext& ctx) {
  if (!j.is_object()) throw FieldError("expected an object naming the content files, got " + engine::describeJsonType(j));
  const auto* table = ctx.world().service<LevelTable>();
  if (!table) throw FieldError("this world has no level table to check the content against");
  const content::Part part = partOf(j, *table);
  const std::string answersFile = dataFile(j.value("answers", json()), "\"answers\"");
  if (!j.contains("languages") || !j["languages"].is_array() || j["languages"].empty())
    throw FieldError("\"languages\" is the list of language files, English first");
  auto* assets = ctx.world().service<engine::AssetStore>();
  if (!assets) throw FieldError("no data folder to read the content from");

  // What the part cannot be played without.
  const json* answers = assets->json(answersFile);
  if (!answers) throw FieldError(assets->lastError());
  if (auto p = content::checkRightAnswers(*answers, part); !p.empty())
    throw FieldError(content::describe(assets->pathOf(answersFile), p));
  if (j.contains("dots")) {
    const auto dots = j["dots"].is_number_integer() ? engine::numberAs<int>(j["dots"]) : std::nullopt;
    if (!dots) throw FieldError("\"dots\" is a whole number, got " + j["dots"].dump());
    if (auto p = content::checkDots(part, *dots); !p.empty()) throw FieldError(p.front().text());
  }

  // All paths are tested before any field is changed. checkLanguage later reads them as strings
  // without testing them again.
  for (std::size_t i = 0; i < j["languages"].size(); ++i)
    dataFile(j["languages"][i], "\"languages\"[" + std::to_string(i) + "]");
  files = j;
  level_ = part.level;
  english.assign(j["languages"].size(), false);
  checked.assign(j["languages"].size(), false);
  const std::string en = j["languages"][0].get<std::string>();
  const json* doc = assets->json(en);
  if (!doc) throw FieldError(assets->lastError() + " (English, which every language falls back to)");
  // The code is fixed, so the first file must say "en" in its "language", whatever its own name
  // is.
  if (auto p = content::checkTexts(*doc, "en", part); !p.empty())
    throw FieldError(content::describe(assets->pathOf(en), p));
  // English is done, so checkLanguage skips index 0 and its english flag stays false.
  checked[0] = true;
  assets_ = assets;
  checkLetIn(ctx.world());
}

void ContentFiles::checkLetIn(engine::World& w) {
  // Runs on each Update, so it returns early while the hold-back count is unchanged. looked_
  // forces the first look, when a count of 0 would already equal the initial holdBacks_.
  if (!assets_ || (looked_ && assets_->holdBacks() == holdBacks_)) return;
  looked_ = true;
  holdBacks_ = assets_->holdBacks();
  for (std::size_t i = 1; i < checked.size(); ++i) checkLanguage(i, w);
}

void ContentFiles::checkLanguage(std::size_t i, engine::World& w) {
  auto* assets = w.service<engine::AssetStore>();
  const auto* table = w.service<LevelTable>();
  if (i >= checked.size() || checked[i] || !assets || !table) return;
  const std::string rel = files["languages"][i].get<std::string>();
  // Must return before checked is set, or a file still held back would never be examined once it
  // is let in.
  if (assets->heldBack(rel)) return;
  // Set before reading, so an unreadable file is tried only once here.
  checked[i] = true;
  // The file name without its extension is the code: "content/ja.json" gives "ja", which the
  // file's "language" must repeat.
  const std::string code = std::filesystem::path(rel).stem().string();
  const content::Part part = level_ ? content::Part::ofLevel(*table, level_) : content::Part::interview();
  const json* doc = assets->json(rel);
  content::Problems problems;
  if (doc) problems = content::checkTexts(*doc, code, part);
  // An unreadable translation was named by the loader already; a readable one is named here.
  if (doc && !problems.empty())
    w.log().error("content: " + content::describe(assets->pathOf(rel), problems) + "; " + part.name() +
                  " shows the English texts for " + code);
  // One fault is enough to show the whole part in English; texts of the two languages are not
  // mixed.
  english[i] = !doc || !problems.empty();
}

bool LevelContent::showsEnglish(int language) {
  // Language numbers start at 1 and the flags at 0. A number outside the list is not reported as
  // English.
  if (language < 1 || language > static_cast<int>(Files.english.size())) return false;
  const auto i = static_cast<std::size_t>(language - 1);
  Files.checkLanguage(i, world());
  return Files.english[i];
}

void LevelContent::Update() { Files.checkLetIn(world()); }

bool LevelContent::showsEnglish(const engine::Component& partner, int language) {
  // An object without a LevelContent answers false, so its controller uses its own lists for the
  // language.
  auto* c = partner.object().get<LevelContent>();
  return c && c->showsEnglish(language);
}

}  // namespace game

namespace engine {

nlohmann::json FieldCodec<game::ContentFiles>::toJson(const game::ContentFiles& c) {
  nlohmann::json out = c.files.is_object() ? c.files : nlohmann::json::object();
  nlohmann::json english = nlohmann::json::array();
  for (std::size_t i = 0; i < c.english.size(); ++i)
    if (c.english[i]) english.push_back(i + 1);
  out["shownInEnglish"] = english;
  return out;
}

}  // namespace engine
