/*
 * Sets up the kept services object and runs what the game asks of it: configuration loading, the
 * level sequence and the ads. ensureServices builds the object and stores the platform's
 * installer, and Created reads the settings and levels. installBridge runs the installer, whose
 * wrapper arrives through SetWrapper, where the ad network is made. Load starts a delay that
 * Update watches, and finishLoading then sends the configuration to its listeners. Ad requests go
 * through ads(), with interstitials paced by the configuration and the current level number.
 */
#include "services/GameApplication.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLibrary.h"
#include "engine/store/PreferenceStore.h"
#include "game/LanguageFiles.h"
#include "services/CrossPromo.h"
#include "services/DeviceInfo.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"
#include "services/WrapperAdNetwork.h"

namespace game {

namespace {
// A settings key of the wanted JSON type, or the fallback with an error line naming the key.
template <class T>
T setting(const ServicesSettings& s, const char* key, T fallback, bool (nlohmann::json::*is)() const, engine::Log& log) {
  const auto it = s.settings.find(key);
  if (it == s.settings.end()) return fallback;
  if (((*it).*is)()) return it->get<T>();
  log.error("services settings (" + s.sourceFile + "): \"" + key + "\" has the wrong type: " + it->dump() +
            "; using " + nlohmann::json(fallback).dump());
  return fallback;
}
}  // namespace

void GameApplication::SetWrapper(engine::World& w, std::shared_ptr<BrindleWrapperBase> wrapper,
                                 mediation::Controls* simulator) {
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  if (!app || !wrapper) return;
  if (app->wrapper_) {
    w.log().error("services: a platform wrapper is already set; the new one is ignored");
    return;
  }
  app->wrapper_ = std::move(wrapper);
  // wrapper_ is filled first because the network is built from it. setAdNetwork also connects the
  // rewarded-ready listener, before the readiness values below are set.
  app->setAdNetwork(std::make_unique<WrapperAdNetwork>(w, *app->wrapper_, simulator));
  const auto isBool = &nlohmann::json::is_boolean;
  app->ads_->setRewardedReady(setting(app->settings_, "rewardedReady", true, isBool, w.log()));
  app->ads_->setInterstitialReady(setting(app->settings_, "interstitialReady", true, isBool, w.log()));
  // Queued controls run after the settings' readiness values, so a control on the same state has
  // the last word. One that calls controlAds again is applied at once, as ads_ is set by now.
  auto controls = std::move(app->pendingAdControls_);
  app->pendingAdControls_.clear();
  for (auto& c : controls) c(*app->ads_);
}

void GameApplication::SetNative(engine::World& w, std::shared_ptr<BrindleNativeBase> native) {
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  if (!app || !native) return;
  if (app->native_) {
    w.log().error("services: native services are already set; the new ones are ignored");
    return;
  }
  app->native_ = std::move(native);
}

void Logger::EnableLog(engine::World& w, bool on) {
  w.log().info(std::string("services log ") + (on ? "on" : "off"));
}

namespace {

// One key of the settings file; a value of the wrong type is reported and the default kept, so a
// bad file cannot leave the services half made.
template <class T>
T setting(const ServicesSettings& s, const char* key, T fallback, engine::Log& log) {
  const auto& j = s.settings;
  if (!j.is_object() || !j.contains(key)) return fallback;
  try {
    // get throws on a mismatched type, and the catch turns that into a log line and the default. A
    // whole number passes where a double is wanted: 1 reads as 1.0.
    return j[key].get<T>();
  } catch (const nlohmann::json::exception&) {
    log.error("services " + s.sourceFile + ": \"" + key + "\" has the wrong type (" + j[key].type_name() +
              "); using the default");
    return fallback;
  }
}

}  // namespace

void GameApplication::Created() {
  if (auto* s = world().service<ServicesSettings>()) settings_ = *s;
  engine::Log& log = world().log();
  // With an empty object in its place, the later key lookups find nothing and fall back to their
  // defaults.
  if (!settings_.settings.is_object()) {
    log.error("services " + settings_.sourceFile + ": the settings are not an object; using the defaults");
    settings_.settings = nlohmann::json::object();
  }
  const auto& j = settings_.settings;
  loadDelay_ = setting(settings_, "loadDelay", 0.3, log);
  // Held between 0 and 60 seconds: -5 gives 0, 90 gives 60.
  splashWait_ = std::clamp(setting(settings_, "splashWait", 0.0, log), 0.0, 60.0);
  if (j.contains("config")) {
    std::string error;
    // parse writes config_ only on success, so one bad key leaves all the defaults in place.
    if (!GameConfigBase::parse(j["config"].dump(), config_, error))
      log.error("services " + settings_.sourceFile + ", key \"config\": " + error);
  }
  loadSequence();
  // Any other text keeps the timed mode. Nothing is loaded here; Load and Update act on the mode.
  const std::string loaded = setting(settings_, "loaded", std::string(), &nlohmann::json::is_string, world().log());
  if (loaded == "now") loadMode_ = LoadMode::Now;
  if (loaded == "never") loadMode_ = LoadMode::Never;
}

void GameApplication::loadSequence() {
  const auto& j = settings_.settings;
  std::vector<LevelEntry> levels;
  std::string error;
  bool ok = false;
  // Levels written in the settings win, and "levelsFile" is then not read. A failure on either
  // path leaves ok false, which brings in the built-in sequence below.
  if (j.contains("levels")) {
    ok = LevelSequence::parse(j, settings_.sourceFile, levels, error);
  } else {
    const std::string rel = setting(settings_, "levelsFile", std::string("services/levels.json"), world().log());
    auto* assets = world().service<engine::AssetStore>();
    // Held inside the data folder like the files scenes name: a settings file must not read
    // /etc/passwd or a file beside the game.
    const bool inside = engine::insideDataFolder(rel);
    const nlohmann::json* doc = assets && inside ? assets->json(rel) : nullptr;
    if (!inside)
      error = "services " + settings_.sourceFile + ": \"levelsFile\" " + nlohmann::json(rel).dump() +
              " is not a path inside the data folder";
    else if (!doc) error = "services: " + (assets ? assets->lastError() : "no data folder");
    else ok = LevelSequence::parse(*doc, assets->pathOf(rel), levels, error);
  }
  if (!ok) {
    world().log().error(error + "; playing the built-in sequence Level1..Level39");
    levels = LevelSequence::builtIn();
  }
  sequence_.setLevels(std::move(levels));
  auto* store = world().service<engine::PreferenceStore>();
  sequence_.attach(store, world().log());
}

void GameApplication::FirstFrame() {
  // A run that opened a scene past the boot scene still plays ads as at a normal start.
  if (!wrapper_) {
    world().log().info("services: no bridge objects registered by the first frame; registering the platform's own");
    installBridge();
  }
}

// Does nothing once a wrapper is held, so the first frame and an ad call may both ask for it. The
// installer is expected to call SetWrapper, which fills wrapper_ and ads_ together.
void GameApplication::installBridge() {
  if (wrapper_) return;
  if (!installBridge_) {
    world().log().error("services: no platform bridge was installed; the ads stay off");
    return;
  }
  installBridge_(world());
}

// Throws std::logic_error if installing brought no network, so callers need no null check.
// IsRewardedVideoReady and Update test ads_ themselves and never trigger an install.
AdNetwork& GameApplication::ads() {
  if (!ads_) installBridge();
  if (!ads_) throw std::logic_error("services: the platform registered no ads wrapper");
  return *ads_;
}

void GameApplication::controlAds(std::function<void(AdNetwork&)> control) {
  if (ads_) control(*ads_);
  else pendingAdControls_.push_back(std::move(control));
}

// Takes ownership. The network must not be null, as the listener is set on it at once.
void GameApplication::setAdNetwork(std::unique_ptr<AdNetwork> ads) {
  ads_ = std::move(ads);
  ads_->setRewardedReadyListener([this] { rewardedBecameReady(); });
}

int GameApplication::AddOnGameConfigLoaded(std::function<void(const std::string&)> handler) {
  return configLoaded_.connect(std::move(handler));
}

void GameApplication::RemoveOnGameConfigLoaded(int id) {
  configLoaded_.disconnect(id);
}

// Calls during or after loading are ignored. Started at time 5.0 with the default delay of 0.3,
// loading ends in the first Update at 5.3 or later. In Now mode it ends inside this call, so
// handlers must be connected before it.
void GameApplication::Load() {
  if (loading_ || loaded_) return;
  loading_ = true;
  loadDue_ = world().time() + loadDelay_;
  if (loadMode_ == LoadMode::Now) finishLoading();
}

// Now also completes a load that Never was holding back. Before Load it only records the mode.
void GameApplication::setLoadMode(LoadMode m) {
  loadMode_ = m;
  if (m == LoadMode::Now && loading_ && !loaded_) finishLoading();
}

// Listeners run while HasLoaded() is still false; it turns true after emit returns. They get
// config_ written out as JSON, defaults included, not the settings file's own text.
void GameApplication::finishLoading() {
  loading_ = false;
  const std::string text = config_.toJson().dump();
  configLoaded_.emit(text);
  loaded_ = true;
  world().log().info("services loaded");
}

void GameApplication::Update() {
  // The 1e-9 lets a frame count as due when rounding leaves its time a hair short of loadDue_.
  if (loading_ && !loaded_ && loadMode_ == LoadMode::Timed && world().time() + 1e-9 >= loadDue_) finishLoading();
  if (ads_) ads_->tick(world().time());
}

bool GameApplication::HasUnplayedLevel() const { return sequence_.hasCurrent(); }

std::string GameApplication::GetLevelName() const {
  const LevelEntry* e = sequence_.current();
  return e ? e->scene : "";
}

int GameApplication::GetLevelIndex() const {
  const LevelEntry* e = sequence_.current();
  return e ? e->index : 0;
}

// Gives 0 without a current level, which interstitialDue then counts among the free levels.
int GameApplication::GetLevelNumber() const {
  const LevelEntry* e = sequence_.current();
  return e ? e->number : 0;
}

bool GameApplication::HasScene(const std::string& name) const { return world().hasScene(name); }

void GameApplication::SaveLevel() {
  sequence_.save();
  world().stream().emit("services save-level " + std::to_string(GetLevelIndex()));
}

bool GameApplication::NextLevel() {
  const bool more = sequence_.next();
  // The index is read after the move, so the line names the new level.
  world().stream().emit(more ? "services next-level " + std::to_string(GetLevelIndex()) : "services next-level none");
  return more;
}

void GameApplication::ShowBanner() { ads().showBanner(); }

void GameApplication::ShowInterstitial(std::function<void()> callbackClosed) {
  AdNetwork& network = ads();
  // Tested before interstitialDue, so a second tap does not count a level twice. The refused
  // request's callback is not called.
  if (network.busy()) {
    world().log().info("ads: an ad is already on screen; request ignored");
    return;
  }
  if (!interstitialDue()) {
    network.skipInterstitial(std::move(callbackClosed));
    return;
  }
  // The callback runs inside this call so the caller can go on. The pacing values below stay
  // untouched, so the wait between ads does not start over.
  if (!network.interstitialReady()) {
    if (callbackClosed) callbackClosed();
    return;
  }
  levelsSinceInterstitial_ = 0;
  lastInterstitialAt_ = world().time();
  network.showInterstitial(std::move(callbackClosed));
}

// With the defaults (3 free levels, every 2, 90 seconds), level 3 gives false. Level 4 passes,
// because the counter starts at its cap and no ad has shown yet. If that ad shows, the counter
// restarts at 0: level 5 makes it 1, too few, and level 6 makes it 2 and passes once 90 seconds
// have gone by. The cap of 1 << 20 keeps the counter from overflowing, and an interval of 0 acts
// as 1.
bool GameApplication::interstitialDue() {
  const GameConfigBase& c = config_;
  levelsSinceInterstitial_ = std::min(levelsSinceInterstitial_ + 1, 1 << 20);
  if (GetLevelNumber() <= c.interstitialFreeLevels) return false;
  if (levelsSinceInterstitial_ < std::max(1, c.interstitialEveryLevels)) return false;
  return !lastInterstitialAt_ || world().time() - *lastInterstitialAt_ + 1e-9 >= c.interstitialMinSeconds;
}

// The reward callback runs before the closed one, and either may be empty. With no video ready
// both run inside this call, the first with false; while another ad is up neither is called.
void GameApplication::ShowRewardedVideo(std::function<void(bool)> rewardedCallback, std::function<void()> closedCallback) {
  AdNetwork& network = ads();
  if (network.busy()) {
    world().log().info("ads: an ad is already on screen; request ignored");
    return;
  }
  if (!network.rewardedReady()) {
    world().log().info("ads: no rewarded video ready");
    if (rewardedCallback) rewardedCallback(false);
    if (closedCallback) closedCallback();
    return;
  }
  network.showRewarded([rewardedCallback = std::move(rewardedCallback), closedCallback = std::move(closedCallback)](bool earned) {
    if (rewardedCallback) rewardedCallback(earned);
    if (closedCallback) closedCallback();
  });
}

bool GameApplication::IsRewardedVideoReady() const { return ads_ && ads_->rewardedReady(); }

// The owner is only a key and is never dereferenced. Dropping its earlier entry first keeps one
// callback per owner.
void GameApplication::RegisterRewardedLoadedCallback(const void* owner, std::function<void()> callback) {
  UnregisterRewardedLoadedCallback(owner);
  readyCallbacks_.push_back({owner, std::move(callback)});
}

void GameApplication::UnregisterRewardedLoadedCallback(const void* owner) {
  std::erase_if(readyCallbacks_, [owner](const ReadyCallback& r) { return r.owner == owner; });
}

void GameApplication::rewardedBecameReady() {
  // A copy, because a callback may register or unregister and so change readyCallbacks_ during the
  // loop. One removed during the round is still called in it.
  auto callbacks = readyCallbacks_;
  for (auto& c : callbacks) c.fn();
}

void ensureServices(engine::World& w, BridgeInstaller installBridge) {
  // With the services already present the call changes nothing, and the installer passed in is not
  // used.
  if (SingletonPersistent<GameApplication>::Instance(w)) return;
  engine::Object* o = w.createObject(GameApplication::kObjectName);
  o->keepAcrossLoads = true;
  o->add<DeviceInfo>();
  auto* tracking = o->add<TrackingManager>();
  const auto* settings = w.service<ServicesSettings>();
  if (settings && settings->trackingFile) {
    tracking->setFile(*settings->trackingFile);
  } else if (auto* store = w.service<engine::PreferenceStore>(); store && !store->path().empty()) {
    // Cuts the store's path into folder and name without extension: "saves/player.db" gives
    // "saves/player.tracking.jsonl", and a bare "player.db" gives "./player.tracking.jsonl".
    std::string dir = store->path();
    const auto slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : dir.substr(0, slash);
    std::string stem = store->path().substr(slash == std::string::npos ? 0 : slash + 1);
    if (const auto dot = stem.rfind('.'); dot != std::string::npos) stem = stem.substr(0, dot);
    tracking->setFile(dir + "/" + stem + ".tracking.jsonl");
  }
  o->add<GameApplication>()->installBridge_ = std::move(installBridge);
  o->add<CrossPromo>();
  followShownLanguage(w);
}

}  // namespace game
