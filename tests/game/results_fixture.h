/*
 * Gives the result-screen tests a small world they can set to a win or a loss at once, without
 * playing a round. FixtureScenes builds the objects, and ResultsTest owns the runtime, the store
 * and the services and loads Level1 in SetUp. A test then calls openComplete or openFailed, which
 * write the preferences first and enable GameUI last, calls GameUI's methods and runs frames.
 * Results are read back from the preferences, the object tree, the log ring and the collected
 * stream lines. Scene loads replace the objects, so ui() and at() search again on each call.
 */
#pragma once
// A level scene cut down to what the result screens touch: the level controller and GameUI on
// LvCandLvF, the complete and failed panels with the children GameUI switches, the balance label
// with its coin target, the meter, and the feedback managers. Scenes "LevelN" are built in code
// by a small scene provider, so a retry or next level really replaces the scene; the publisher
// services are the game's own local ones on a kept object. Templates and animator controllers
// come from the game's data folder.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/register_game_types.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"
#include "level/LevelController.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"
#include "results/GameUI.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace results_test {

using engine::Object;

// Builds "Level1".."Level39" as the fixture scene, "EndGame" as an empty one.
class FixtureScenes : public engine::SceneProvider {
 public:
  // Keeps a reference only, so the registry must outlive the provider. The level types have to be
  // registered by the time a scene is built.
  explicit FixtureScenes(engine::Registry& reg) : reg_(reg) {}
  // Puts the level controller on its own object after LvCandLvF, so GameUI comes to life first.
  bool controllerLast = false;
  int sceneCount() const override { return 40; }
  // Scene indexes start at 0 and level numbers at 1: "Level1" is 0, "Level39" is 38 and "EndGame"
  // is 39, which makes the 40 scenes. An unknown name gives -1.
  int sceneIndex(std::string_view name) const override {
    if (name == "EndGame") return 39;
    const int n = levelOf(name);
    return n >= 1 && n <= 39 ? n - 1 : -1;
  }
  // The reverse of sceneIndex: index 4 gives "Level5". An index outside 0 to 39 gives an empty
  // name.
  std::string sceneName(int index) const override {
    if (index == 39) return "EndGame";
    return index >= 0 && index < 39 ? "Level" + std::to_string(index + 1) : "";
  }
  bool build(std::string_view name, engine::World& w, std::string& error) override {
    if (name == "EndGame") {
      w.createObject("End");
      return true;
    }
    const int n = levelOf(name);
    // The name is checked before anything is created, so a refused scene leaves no objects behind
    // and reports its name in error.
    if (n < 1 || n > 39) {
      error = "fixture: no scene " + std::string(name);
      return false;
    }
    buildLevel(w, n);
    return true;
  }

 private:
  // Reads the number digit by digit, so "Level12" goes from 1 to 1 * 10 + 2 = 12. Another prefix,
  // a character that is not a digit, or no digits at all gives 0, which callers treat as no level.
  static int levelOf(std::string_view name) {
    if (name.substr(0, 5) != "Level") return 0;
    int n = 0;
    for (char c : name.substr(5)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    return n;
  }

  static Object* make(engine::World& w, const char* name, Object* parent, bool active = true) {
    Object* o = w.createObject(name, parent);
    o->setActive(active);
    return o;
  }
  template <class T>
  static T* label(engine::World& w, const char* name, Object* parent) {
    return make(w, name, parent)->add<T>();
  }

  void buildLevel(engine::World& w, int n) {
    Object* canvas = make(w, "Canvas", nullptr);
    Object* managers = make(w, "Managers", canvas);
    managers->add<game::SoundManager>();
    managers->add<game::VibrationManager>();

    auto* meter = label<engine::Image>(w, "Meter", canvas);
    Object* question = make(w, "QuestionBase", canvas, false);
    auto* qtext = label<engine::Text>(w, "Question", question);

    Object* results = make(w, "LvCandLvF", canvas);
    results->rect.anchorMin = {0, 0};
    results->rect.anchorMax = {1, 1};
    results->rect.size = {0, 0};
    // Each level has its own controller type, registered under the scene's name, so "Level7" gets
    // the type "Level7". The lookup is dereferenced at once and needs that type to be registered.
    const engine::TypeInfo& levelType = *reg_.find("Level" + std::to_string(n));
    // The order in which the two components are created is what controllerLast changes. Normally
    // the controller is added before GameUI on the same object; otherwise level stays null here
    // and is filled in after GameUI has been added.
    auto* level = controllerLast ? nullptr : static_cast<game::LevelController*>(results->add(levelType));
    auto* ui = results->add<game::GameUI>();
    if (controllerLast) level = static_cast<game::LevelController*>(make(w, "Level", canvas)->add(levelType));
    level->LvCandLvF = engine::ObjectRef(results);
    level->LevelFill = engine::Ref<engine::Image>(meter);
    level->QuestionBase = engine::ObjectRef(question);
    level->Qautiontxt = engine::Ref<engine::Text>(qtext);
    // Twelve equal questions give the controller text to show for every question number from 0 to
    // 11; the tests do not look at the wording.
    level->EnglishQ = std::vector<std::string>(12, "Question?");

    // The complete panel starts hidden, and so does the reward group inside it. Children made
    // active under it still do not show until the panel itself is switched on.
    Object* complete = make(w, "LevelComplete", results, false);
    Object* bar = make(w, "BalanceBar", complete);
    bar->rect.offset = {380, -860};
    bar->rect.size = {300, 90};
    make(w, "CoinTarget", bar)->rect.offset = {-100, 0};
    ui->TotalRV = label<engine::Text>(w, "Balance", bar);
    ui->lvltxt = label<engine::Text>(w, "LevelNumber", complete);
    Object* rewards = make(w, "AllBTNDisable", complete, false);
    Object* x3 = make(w, "x3Button", rewards);
    make(w, "X3Video", x3);
    make(w, "X3NoVideo", x3);
    make(w, "Plain", rewards);
    ui->AllBTNDisable = engine::ObjectRef(rewards);
    ui->x3Button = engine::ObjectRef(x3);
    ui->NextBtn = engine::ObjectRef(make(w, "NextBtn", complete));
    ui->LevelComplete = engine::ObjectRef(complete);

    Object* failed = make(w, "LevelFailed", results, false);
    Object* offer = make(w, "AllLevelFailBTN", failed);
    ui->TimerTXT = label<engine::Text>(w, "Timer", offer);
    ui->fillimg = label<engine::Image>(w, "Gauge", offer);
    Object* rv = make(w, "LevelFailRV", offer);
    make(w, "RVOffer", rv);
    make(w, "RVOther", rv);
    Object* row = make(w, "MoneyRow", offer);
    ui->LevelFailMoney = engine::ObjectRef(make(w, "LevelFailMoney", row));
    // The spacer makes LowBalance the third child of the row, after LevelFailMoney.
    make(w, "Spacer", row);
    make(w, "LowBalance", row);
    ui->LevelFailRV = engine::ObjectRef(rv);
    ui->AllLevelFailBTN = engine::ObjectRef(offer);
    ui->AllLevelFailRetry = engine::ObjectRef(make(w, "AllLevelFailRetry", failed, false));
    ui->LevelFailed = engine::ObjectRef(failed);
    ui->Settingsop = engine::ObjectRef(make(w, "Settingsop", results));
    ui->LanguagesPop = engine::ObjectRef(make(w, "LanguagesPop", results));
  }

  engine::Registry& reg_;
};

// The members are declared in the order they depend on each other: the store takes rt's log and
// the scenes take rt's registry, so rt comes first and is destroyed last.
class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    store.openInMemory();
    // The classic pacing (an interstitial after every level): these tests are about the panels.
    settings.settings = {{"config", {{"chatLink", "https://chat.example.org/join"}, {"interstitialFreeLevels", 0}, {"interstitialEveryLevels", 1}, {"interstitialMinSeconds", 0}}}};
    std::string error;
    ASSERT_TRUE(game::LevelTable::load(rt.assets, levels, error)) << error;
    // The store, the settings and the level table are ready before the world is given pointers to
    // them, and the scene is loaded only at the end, when its components can find all of them.
    wire();
    game::Prefs(w()).setInt(game::keys::CurrentLanguage, 1);
    rt.log.addSink(&ring);
    // Subscribed before the services are created and the scene is loaded, so lines also holds what
    // those steps log. Tests that count lines clear it first.
    sub = rt.stream.subscribe([this](std::string_view l) { lines.emplace_back(l); });
    game::ensureServices(w());
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
  }
  void TearDown() override {
    // The world goes first, while the store, the settings, the level table and both log receivers
    // are still there for its objects to use. The other members would otherwise be destroyed
    // before rt, and with it the world.
    rt.world.reset();
    rt.stream.unsubscribe(sub);
    rt.log.removeSink(&ring);
  }
  // These are all set on the world and not on the runtime, so a new world would need them set
  // again. The world gets plain pointers to members of the fixture.
  void wire() {
    w().setSceneProvider(&scenes);
    w().setService<engine::PreferenceStore>(&store);
    w().setService<game::ServicesSettings>(&settings);
    w().setService<game::LevelTable>(&levels);
  }

  engine::World& w() { return *rt.world; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }
  // Adds a half before cutting to a whole number, so the count is rounded. At 60 frames a second
  // 4.6 s is 276 frames, even if the division comes out just under 276.
  void seconds(double s) { frames(static_cast<int>(s / w().step() + 0.5)); }
  game::Prefs prefs() { return game::Prefs(w()); }
  int money() { return prefs().getInt(game::keys::Money); }
  // The reference is good only until the scene is replaced, so tests call this again after a load
  // instead of keeping it.
  game::GameUI& ui() {
    auto* u = w().findObjectOfType<game::GameUI>();
    EXPECT_NE(u, nullptr);
    return *u;
  }
  game::GameApplication& app() { return *game::SingletonPersistent<game::GameApplication>::Instance(w()); }
  Object* at(const std::string& path) {
    Object* o = w().find("Canvas/LvCandLvF/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Needs every parent to be active too, while shownSelf below looks at the object's own switch
  // alone. A button can be on by itself inside a panel that is hidden.
  bool shown(const std::string& path) { return at(path)->activeInTree(); }
  bool shownSelf(const std::string& path) { return at(path)->activeSelf(); }
  // Counts the lines that contain the fragment; a line that has it twice counts once.
  int count(std::string_view fragment) const {
    int c = 0;
    for (const auto& l : lines)
      if (l.find(fragment) != std::string::npos) ++c;
    return c;
  }

  // The level as the level controller leaves it at a loss: one answer given, fill at 0.
  void openFailed(int balance, bool videoReady, float startFill = 20) {
    app().ads().setRewardedReady(videoReady);
    prefs().setInt(game::keys::Money, balance);
    prefs().setInt(game::keys::LevelDots(1), 1);
    prefs().setFloat(game::keys::LevelFill(1), 0);
    prefs().setInt(game::keys::LevelFailed, 1);
    // The stored meter is 0 after a loss, so the fill to return to is handed to GameUI separately;
    // a continue writes it back to the store.
    ui().NativeFloat = startFill;
    // Enabled last, so the panel opens with the balance and the loss already stored. The keys
    // above are those of level 1, so this fits the scene Level1 only.
    ui().setEnabled(true);
  }
  void openComplete(int balance, bool videoReady = true) {
    app().ads().setRewardedReady(videoReady);
    prefs().setInt(game::keys::Money, balance);
    prefs().setInt(game::keys::LevelComplete, 1);
    ui().setEnabled(true);
  }

  engine::Runtime rt{SIR_DEFAULT_DATA_DIR};
  engine::PreferenceStore store{rt.log};
  game::ServicesSettings settings;
  game::LevelTable levels;
  FixtureScenes scenes{rt.registry};
  engine::RingLogSink ring;
  std::vector<std::string> lines;
  int sub = 0;
};

}  // namespace results_test
