#include "app/GameAppHooks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "app/App.h"
#include "app/Driver.h"
#include "engine/audio/Voice.h"
#include "engine/core/World.h"
#include "game/Accessibility.h"
#include "home/AccessibilityPanel.h"
#include "home/SelfVoicing.h"
#include "platform/BridgeObjects.h"
#include "platform/BuildSettings.h"
#include "platform/PlatformSdks.h"
#include "platform/sim/ImpressionJson.h"
#include "platform/sim/SimulatedMediation.h"
#include "platform/social/SimulatedSocial.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

using app::Driver;
using app::ScriptError;
using app::ScriptLine;
using app::Token;

namespace {

constexpr const char* kServicesFile = "services/services.json";

// data/services/services.json, with the --services file's keys over it.
void readSettings(app::App& a, ServicesSettings& out) {
  engine::AssetStore& assets = a.runtime().assets;
  const nlohmann::json* base = assets.json(kServicesFile);
  if (!base) a.runtime().log.error("services: " + assets.lastError() + "; using the built-in settings");
  out.settings = base && base->is_object() ? *base : nlohmann::json::object();
  out.sourceFile = assets.pathOf(kServicesFile);
  const nlohmann::json& extra = a.servicesConfig();
  if (extra.is_object()) {
    out.settings.merge_patch(extra);
    // A level list from the --services file is read there; other keys come from either.
    out.sourceFile = extra.contains("levels") ? a.options().servicesFile : out.sourceFile + " + " + a.options().servicesFile;
  }
  out.interactiveAds = !a.options().scripted();
  // The player's own store keeps its tracking file in the state folder; a store named with
  // --prefs (a test, a throw-away run) keeps it beside itself, so such runs never write into
  // the home folder.
  if (a.options().prefs.empty()) out.trackingFile = TrackingManager::defaultFile();
}

GameApplication& servicesOf(engine::World& w) {
  auto* services = SingletonPersistent<GameApplication>::Instance(w);
  if (!services) throw ScriptError("this run has no publisher services");
  return *services;
}

std::string word(const ScriptLine& line, std::size_t i) { return line.tokens[i].word(); }

[[noreturn]] void expected(const ScriptLine& line, const std::string& what) {
  throw ScriptError(line.command() + ": expected " + what + ", got \"" + app::echo(line.text.substr(line.text.find_first_not_of(" \t"))) + "\"");
}

// --- ads ---------------------------------------------------------------------------------------

void adsUnits(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 1, 1);
  d.print(std::string("ads units = ") + std::string(build_settings::kBannerAdUnit) + " " +
          std::string(build_settings::kInterstitialAdUnit) + " " + std::string(build_settings::kRewardedVideoAdUnit));
}

void adsImpression(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 3, 3);
  const std::string unit = word(line, 2);
  const Token& data = line.tokens[3];
  mediation::ImpressionData impression;
  try {
    impression = sim::impressionDataFromJson(data.quoted() ? data.word() : data.text);
  } catch (const std::invalid_argument& e) {
    throw ScriptError(std::string("ads impression: ") + e.what());
  }
  engine::World& w = d.world();
  servicesOf(w).ads();  // the mediation SDK is set up once the services have their wrapper
  PlatformSdks::Instance(w).mediation().reportImpression(unit, std::move(impression));
}

void adsFormat(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 2, 2);
  const std::string format = word(line, 1), what = word(line, 2);
  const bool rewarded = format == "rewarded";
  const bool readiness = what == "ready" || what == "unready";
  const bool outcome = rewarded && (what == "earn" || what == "decline");
  if (!readiness && !outcome) expected(line, rewarded ? "ads rewarded ready|unready|earn|decline" : "ads interstitial ready|unready");
  // A set-up line: before the first scene it waits for the boot's wrapper.
  servicesOf(d.app().world()).controlAds([rewarded, outcome, on = what == "ready" || what == "earn"](AdNetwork& ads) {
    if (outcome) ads.setRewardedOutcome(on);
    else if (rewarded) ads.setRewardedReady(on);
    else ads.setInterstitialReady(on);
  });
}

void adsCommand(Driver& d, const ScriptLine& line) {
  const std::string what = line.argCount() >= 1 ? word(line, 1) : "";
  if (what == "units") return adsUnits(d, line);
  if (what == "impression") return adsImpression(d, line);
  if (what == "rewarded" || what == "interstitial") return adsFormat(d, line);
  expected(line, "ads rewarded ready|unready|earn|decline, ads interstitial ready|unready, ads impression UNIT JSON or ads units");
}

// --- services ----------------------------------------------------------------------------------

// Both act on the services as they are, before the first scene too: `services level 8` as the
// first line makes the boot open level 8.
void servicesCommand(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 2, 2);
  const std::string what = word(line, 1);
  GameApplication& services = servicesOf(d.app().world());
  if (what == "loaded") {
    const std::string when = word(line, 2);
    if (when != "now" && when != "never") expected(line, "services loaded now|never");
    services.setLoadMode(when == "now" ? GameApplication::LoadMode::Now : GameApplication::LoadMode::Never);
  } else if (what == "level") {
    const long long index = app::parseInteger(line.tokens[2], "services level: INDEX", INT32_MIN, INT32_MAX);
    if (!services.sequence().moveTo(static_cast<int>(index))) {
      std::string known;
      for (const LevelEntry& e : services.sequence().levels()) known += (known.empty() ? "" : ", ") + std::to_string(e.index);
      throw ScriptError("services level: no level has index " + std::to_string(index) + " (indexes: " +
                        (known.empty() ? "none, the sequence is empty" : known) + ")");
    }
  } else {
    expected(line, "services loaded now|never or services level INDEX");
  }
}

// --- social ------------------------------------------------------------------------------------

// Sets how the next initialisation ends; an initialisation still pending ends so at once.
// Before the first scene too, so that the boot scene's Analytics meets it.
void socialCommand(Driver& d, const ScriptLine& line) {
  d.checkArgs(line, 2, 2);
  const std::string how = word(line, 2);
  if (word(line, 1) != "init" || (how != "ok" && how != "fail" && how != "pending")) expected(line, "social init ok|fail|pending");
  sim::SimulatedSocial& social = PlatformSdks::Instance(d.app().world()).social();
  const auto outcome = how == "ok" ? sim::InitOutcome::Ok : how == "fail" ? sim::InitOutcome::Fail : sim::InitOutcome::Pending;
  social.setNextInitOutcome(outcome);
  if (outcome != sim::InitOutcome::Pending) social.completePendingInit(outcome == sim::InitOutcome::Ok);
}

// A level scene opened by name (--scene Level20) plays the level the services point at, so
// they move there first; a level scene the sequence does not hold is refused rather than opened
// unplayable.
bool moveToFirstScene(app::App& a, const std::string& scene, std::string& error) {
  auto* services = SingletonPersistent<GameApplication>::Instance(a.world());
  if (!services) return true;
  LevelSequence& sequence = services->sequence();
  for (const LevelEntry& e : sequence.levels())
    if (e.scene == scene) {
      if (sequence.current() != &e) sequence.moveTo(e.index);
      return true;
    }
  const auto builtIn = LevelSequence::builtIn();
  const bool levelScene = std::any_of(builtIn.begin(), builtIn.end(), [&](const LevelEntry& e) { return e.scene == scene; });
  if (!levelScene) return true;
  std::string held;
  for (const LevelEntry& e : sequence.levels()) held += (held.empty() ? "" : ", ") + e.scene;
  error = "--scene " + scene + ": the level sequence has no level in that scene (its levels: " +
          (held.empty() ? "none" : held) + ")";
  return false;
}

}  // namespace

void installServices(app::App& a, std::function<void(const std::string&)> setClipboardText) {
  auto settings = std::make_shared<ServicesSettings>();
  a.onNewWorld([settings, setClipboardText](app::App& app) {
    readSettings(app, *settings);
    settings->setClipboardText = setClipboardText;
    engine::World& w = app.world();
    w.setService<ServicesSettings>(settings.get());
    ensureServices(w, registerBridgeObjects);
    applyPresentation(w);
    w.addFrameHook(engine::FramePhase::Input, [&w, follow = PresentationFollower()]() mutable {
      follow(w);
      if (auto* voice = w.service<engine::Voice>()) voice->speaking();  // hands made words to the device
    });
  });
  a.onFirstScene(moveToFirstScene);
  a.events().onPause([](engine::World& w, bool paused) {
    if (auto* services = SingletonPersistent<GameApplication>::Instance(w)) services->OnApplicationPause(paused);
  });
  // A opens the accessibility panel wherever the scene has one, settings open or not; a button
  // that takes the focus ring reads its label (the ring moved in the keyboard's own listener).
  a.events().onKey([&a](engine::World& w, const std::string& key) {
    engine::FocusRing::Move how;
    if (engine::FocusRing::moveForKey(key, how)) {
      if (engine::Object* o = a.focus().shown()) SelfVoicing::say(w, SelfVoicing::labelOf(w, *o));
      return;
    }
    if (key != "a") return;
    if (auto* panel = w.findObjectOfType<AccessibilityPanel>()) panel->Open();
  });
}

void addDriverCommands(Driver& d) {
  d.addCommand("ads", "ads rewarded ready|unready|earn|decline | ads interstitial ready|unready | ads impression UNIT JSON | ads units",
               adsCommand);
  d.addCommand("services", "services loaded now|never | services level INDEX", servicesCommand);
  d.addCommand("social", "social init ok|fail|pending", socialCommand);
}

}  // namespace game
