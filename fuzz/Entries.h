#pragma once
// Entry points shared by the libFuzzer targets (fuzz/fuzz_*.cpp) and the corpus replay test
// (tests/fuzz): each takes one input as bytes and hands it to the game's own loader the way a
// designer's or player's file reaches it. Every input must come back normally; a crash, a hang,
// a leak or undefined behaviour is the fault being looked for. Header-only so the replay test
// needs no build step of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "flow/register_game_types.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"
#include "services/CrossPromo.h"
#include "services/GameApplication.h"
#include "services/GameConfig.h"
#include "services/LevelSequence.h"

namespace fuzzentry {

namespace fs = std::filesystem;

// The game's real data folder: $SIR_DATA, else the one the build was configured with.
inline std::string realDataDir() {
  const char* env = std::getenv("SIR_DATA");
  return env && *env ? env : SIR_DEFAULT_DATA_DIR;
}

// A scratch data folder for one process: every entry of the real data folder is linked, except
// the folders fuzzed files go into, which are real folders whose own files are linked one by
// one. Fuzzed files are written over their links, so the real data is never touched.
class Scratch {
 public:
  explicit Scratch(std::vector<std::string> ownDirs) {
    const char* shm = "/dev/shm";
    std::string base = fs::is_directory(shm) ? shm : fs::temp_directory_path().string();
    std::string tmpl = base + "/sir-fuzz-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    dir_ = name.data();
    const fs::path real = realDataDir();
    for (const auto& e : fs::directory_iterator(real)) {
      const fs::path to = fs::path(dir_) / e.path().filename();
      if (std::find(ownDirs.begin(), ownDirs.end(), e.path().filename().string()) != ownDirs.end()) {
        linkTree(e.path(), to);
      } else {
        fs::create_directory_symlink(e.path(), to);
      }
    }
    for (const auto& own : ownDirs) fs::create_directories(fs::path(dir_) / own);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& rel) const { return (fs::path(dir_) / rel).string(); }

  // Replaces rel (a link or an earlier input) with the bytes.
  void write(const std::string& rel, const std::uint8_t* data, std::size_t size) const {
    const std::string p = path(rel);
    // Never through a linked folder: that would write into the real data.
    if (fs::is_symlink(fs::path(p).parent_path())) std::abort();
    std::error_code ec;
    fs::remove(p, ec);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

 private:
  static void linkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
      const fs::path t = to / e.path().filename();
      if (e.is_directory()) linkTree(e.path(), t);
      else fs::create_symlink(e.path(), t);
    }
  }
  std::string dir_;
};

// A runtime on a data folder with every engine and game type, an in-memory store and services
// that load at once: what a scene meets when the game runs.
struct GameRuntime {
  explicit GameRuntime(const std::string& dataDir) : rt(dataDir), store(rt.log) {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    store.openInMemory();
    services.settings = {{"loaded", "now"}};
    rt.world->setService<engine::PreferenceStore>(&store);
    rt.world->setService<game::ServicesSettings>(&services);
    // As the app does; a scratch folder without the table plays its levels on empty values.
    std::string error;
    if (game::LevelTable::load(rt.assets, levels, error)) rt.world->setService<game::LevelTable>(&levels);
  }
  ~GameRuntime() { rt.world.reset(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.world->frame();
  }

  engine::Runtime rt;
  engine::PreferenceStore store;
  game::ServicesSettings services;
  game::LevelTable levels;
};

// ---- scene files: data/scenes/NAME.json, loaded as the game loads a scene ----------------------

inline void scene(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"scenes"});
  scratch.write("scenes/Fuzz.json", data, size);
  GameRuntime g(scratch.dir());
  g.rt.scenes.setBuild({"Boot", "Fuzz"});
  game::ensureServices(*g.rt.world);
  if (g.rt.world->loadSceneNow("Fuzz")) g.frames(3);
}

// ---- template files: data/templates/NAME.json, used by a scene and instantiated at run time ---

inline void sceneTemplate(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"templates", "scenes"});
  static const bool sceneWritten = [] {
    const std::string text = R"({"template": "Fuzz", "defines": {"N": 2}})";
    scratch.write("scenes/FuzzTemplate.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return true;
  }();
  (void)sceneWritten;
  scratch.write("templates/Fuzz.json", data, size);
  GameRuntime g(scratch.dir());
  g.rt.scenes.setBuild({"FuzzTemplate"});
  if (g.rt.world->loadSceneNow("FuzzTemplate")) g.frames(2);
  if (const engine::SceneTemplate* t = g.rt.assets.sceneTemplate("Fuzz")) {
    engine::Object* holder = g.rt.world->createObject("Holder");
    g.rt.scenes.instantiate(*t, *g.rt.world, holder);
    g.frames(2);
  }
}

// ---- animator controllers: data/anim/NAME.json, played on an object with children ------------

inline void controller(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"anim"});
  scratch.write("anim/Fuzz.json", data, size);
  engine::Runtime rt(scratch.dir());
  engine::register_engine_types(rt.registry);
  const engine::AnimatorController* c = rt.assets.controller("Fuzz");
  if (!c) return;
  rt.world->setStep(0.25);
  engine::Object* root = rt.world->createObject("Actor");
  root->add<engine::Image>();
  for (const auto& st : c->states)
    for (const auto& tr : st.tracks) {
      // Give each track a target to move, so every property is applied.
      engine::Object* at = root;
      std::size_t start = 0;
      while (!tr.target.empty() && start <= tr.target.size()) {
        std::size_t end = tr.target.find('/', start);
        if (end == std::string::npos) end = tr.target.size();
        const std::string part = tr.target.substr(start, end - start);
        engine::Object* next = at->findChild(part);
        at = next ? next : rt.world->createObject(part, at);
        if (!at->get<engine::Image>()) at->add<engine::Image>();
        start = end + 1;
      }
    }
  auto* animator = root->add<engine::Animator>();
  animator->setController(c);
  for (int i = 0; i < 12; ++i) {
    if (!c->transitions.empty()) {
      const auto& t = c->transitions[static_cast<std::size_t>(i) % c->transitions.size()];
      if (!t.trigger.empty()) animator->SetTrigger(t.trigger);
    }
    rt.world->frame();
  }
  rt.world.reset();
}

// ---- level content: data/content/en.json, read by the level template's "$data" directives ----

inline void content(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"content"});
  scratch.write("content/en.json", data, size);
  GameRuntime g(scratch.dir());
  const engine::SceneTemplate* t = g.rt.assets.sceneTemplate("LevelTemplate");
  if (!t) std::abort();  // the real template must load
  // One language is enough: the other files are the game's own and parsing them is slow.
  nlohmann::json defines = t->defines;
  defines["LANGS"] = nlohmann::json::array({"content/en.json"});
  defines["N"] = 1 + static_cast<int>(size % 39);
  const nlohmann::json expanded = g.rt.scenes.expand(t->objects, defines, t->path);
  std::string error;
  game::ensureServices(*g.rt.world);
  g.rt.world->beginLoad();
  const bool ok = g.rt.scenes.buildObjects(expanded, t->path, *g.rt.world, nullptr, nullptr, error);
  g.rt.world->endLoad();
  if (ok) g.frames(2);
}

// ---- services: the level sequence file, the game configuration and the settings file ---------

inline void services(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::GameConfigBase config;
  std::string error;
  if (game::GameConfigBase::parse(text, config, error)) (void)config.toJson().dump();
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) return;
  std::vector<game::LevelEntry> levels;
  game::LevelSequence::parse(j, "fuzz.json", levels, error);
  // The same document as the driver's settings file, the level sequence file and the promotions
  // file: the services start on it and play on.
  static const Scratch scratch({"services"});
  scratch.write("services/levels.json", data, size);
  scratch.write("services/promos.json", data, size);
  GameRuntime g(scratch.dir());
  g.services.settings = j;
  g.services.sourceFile = "fuzz.json";
  game::ensureServices(*g.rt.world);
  auto* app = g.rt.world->findObjectOfType<game::GameApplication>();
  g.frames(2);
  if (!app) return;
  app->Load();
  app->ShowBanner();
  app->ShowInterstitial([] {});
  g.frames(30);
  app->sequence().save();
  app->sequence().next();
  if (auto* promo = g.rt.world->findObjectOfType<game::CrossPromo>()) {
    engine::Object* b = g.rt.world->createObject("Promo");
    b->add<engine::Image>();
    auto* button = b->add<game::CrossPromoButton>();
    promo->UpdateButton(button, true);
    promo->UpdateButton(button, false);
    button->OnClick();
  }
}

// ---- sound and picture headers: the natural length of a clip, the size of a sprite -----------

inline void media(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"sounds"});
  scratch.write("sounds/fuzz.bin", data, size);
  const std::string p = scratch.path("sounds/fuzz.bin");
  double seconds = 0;
  engine::readClipLength(p, seconds);
  float w = 0, h = 0;
  engine::readImageSize(p, w, h);
}

// ---- the preference store file: a damaged file must be read or moved aside ------------------

inline void prefs(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch({"prefs"});
  const fs::path dir = scratch.path("prefs");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  scratch.write("prefs/prefs.db", data, size);
  const std::string p = scratch.path("prefs/prefs.db");
  engine::Log log;
  {
    engine::PreferenceStore store(log);
    store.open(p);
    for (const std::string& k : store.keys()) {
      (void)store.getInt(k);
      (void)store.getFloat(k);
      (void)store.getString(k);
    }
    store.setInt("fuzz.int", 7);
    store.setString("fuzz.text", "seven");
    store.remove("fuzz.int");
  }
  // Whatever the first open made of the file, the second must find it sound.
  engine::RingLogSink ring(64);
  log.addSink(&ring);
  {
    engine::PreferenceStore store(log);
    if (store.open(p) && store.durable() && store.getString("fuzz.text") != "seven") std::abort();
  }
  log.removeSink(&ring);
  for (const auto& line : ring.lines())
    if (line.text.find("damaged") != std::string::npos) std::abort();
}

}  // namespace fuzzentry
