/*
 * Runs the game's banner, interstitial and rewarded ads on top of the wrapper's event-driven
 * operations. The constructor registers handlers that write into a shared Core, then sets the SDK
 * up and requests the first ads. A show call stores its callback in Core's single pending record,
 * SDK events mark that record shown, earned or done, and tick() later runs the callback. tick()
 * also repeats failed requests and, with a simulator, matches the overlay objects to its state.
 */
#include "services/WrapperAdNetwork.h"

#include <optional>
#include <utility>

#include "engine/core/World.h"
#include "engine/data/SceneLibrary.h"
#include "services/DeviceInfo.h"
#include "services/Singleton.h"
#include "services/sdk/BrindleWrapperBase.h"
#include "services/sdk/MediationControls.h"

namespace game {

namespace {
enum class Format { Banner, Interstitial, Rewarded };
}

// What the SDK's handlers touch. They hold it weakly, so an event that arrives after the
// network is gone finds nothing to do.
struct WrapperAdNetwork::Core {
  Core(engine::World& w, BrindleWrapperBase& wr) : world(w), wrapper(wr) {}

  enum class Kind { None, Interstitial, Rewarded };
  // The one full-screen ad in progress. A kind of None means there is none, and busy() reads just
  // that; a finished ad stays busy until its callback is taken out to run.
  struct Pending {
    Kind kind = Kind::None;
    std::int64_t askedFrame = 0;
    bool shown = false;
    bool skipped = false;  // not due: ended without asking the SDK
    bool earned = false;
    bool done = false;
    std::string failure;  // why it never showed
    std::function<void()> closed;
    std::function<void(bool)> result;
  };

  engine::World& world;
  BrindleWrapperBase& wrapper;
  // Each stays empty until that format's first loaded event, and empty is how the show calls know
  // there is nothing to show.
  std::string bannerUnit, interstitialUnit, rewardedUnit;
  bool rewardedLoaded = false;
  bool bannerWanted = false;
  bool bannerShown = false;
  // An empty value means no retry is planned for that format.
  std::optional<double> bannerRetryAt, interstitialRetryAt, rewardedRetryAt;
  Pending pending;
  std::function<void()> readyListener;

  void emit(const std::string& line) { world.stream().emit(line); }

  // A new interstitial request. Between frames `frame` is the frame about to run, so the
  // callback waits for the one after.
  void request(Format f) {
    // The planned retry is cleared before the SDK is called. A failure reported during the call
    // sets a new time, which clearing afterwards would erase.
    switch (f) {
      case Format::Banner: bannerRetryAt.reset(), wrapper.Ads_RequestBanner(); break;
      case Format::Interstitial: interstitialRetryAt.reset(), wrapper.Ads_RequestInterstitialAd(); break;
      case Format::Rewarded: rewardedRetryAt.reset(), wrapper.Ads_RequestRewardedVideo(); break;
    }
  }

  void requestFailed(std::optional<double>& retryAt, const char* what, const std::string& unit,
                     const std::string& error) {
    world.log().info(std::string("ads: ") + what + " request for " + unit + " failed: " + error +
                     "; trying again in a few seconds");
    // Counted in world time: a request that fails at 12.0 is due again at 17.0.
    retryAt = world.time() + kRetrySeconds;
  }

  void showBannerIfWanted() {
    // Called when the game wants the banner and when one loads, so whichever comes second shows
    // it. bannerShown stays set, so later loads do not show it again.
    if (!bannerWanted || bannerShown || bannerUnit.empty()) return;
    bannerShown = true;
    wrapper.Ads_ShowBanner(bannerUnit, true);
    emit("ad banner shown");
  }

  // A full-screen request starts. Between frames this is the frame about to run, so its callback
  // waits for the one after.
  Pending& ask(Kind kind) {
    // A fresh record clears the flags of the previous ad. It would also drop a callback still
    // waiting, so ask only while busy() is false.
    pending = Pending{};
    pending.kind = kind;
    pending.askedFrame = world.frameIndex();
    return pending;
  }

  // The request ends now; its callback runs at the next tick in a later frame.
  void end(Kind kind, bool earned, std::string failure = "") {
    // The first end wins, and an end for the other kind is ignored.
    if (pending.kind != kind || pending.done) return;
    pending.done = true;
    // A reward received earlier is kept: the closed event passes false, but earned stays true.
    pending.earned = pending.earned || earned;
    pending.failure = std::move(failure);
  }

  void fireIfDone() {
    // For an ad asked for in frame 100 and done in the same frame, a tick in frame 100 does
    // nothing and one in frame 101 runs the callback.
    if (!pending.done || world.frameIndex() <= pending.askedFrame) return;
    // The record is taken out and cleared first, so busy() is already false inside the callback
    // and it may start another ad.
    Pending p = std::move(pending);
    pending = Pending{};
    // The callback runs for all three outcomes, shown, skipped or failed, so a game waiting for
    // the ad goes on even when nothing was displayed.
    if (p.kind == Kind::Interstitial) {
      if (p.shown) emit("ad interstitial closed");
      else if (p.skipped) emit("ad interstitial skipped");
      else world.log().info("ads: the interstitial did not show: " + p.failure);
      if (p.closed) p.closed();
    } else if (p.kind == Kind::Rewarded) {
      // A reward counts only if the ad was also reported as shown.
      const bool earned = p.shown && p.earned;
      if (p.shown) emit(earned ? "ad rewarded earned" : "ad rewarded declined");
      else world.log().info("ads: the rewarded video did not play: " + p.failure);
      if (p.result) p.result(earned);
    }
  }

  void retryDue() {
    const double now = world.time();
    // request() clears the time, so a due retry is sent once and not again in every following
    // tick.
    if (bannerRetryAt && now >= *bannerRetryAt) request(Format::Banner);
    if (interstitialRetryAt && now >= *interstitialRetryAt) request(Format::Interstitial);
    if (rewardedRetryAt && now >= *rewardedRetryAt) request(Format::Rewarded);
  }
};

// The lock keeps Core alive until fn returns, even if the network is destroyed meanwhile. The
// return type is deduced, so this definition must stand above the constructor that uses it.
template <class Fn>
auto WrapperAdNetwork::guarded(const std::weak_ptr<Core>& weak, Fn fn) {
  return [weak, fn](const auto&... args) {
    if (auto core = weak.lock()) fn(*core, args...);
  };
}

WrapperAdNetwork::WrapperAdNetwork(engine::World& world, BrindleWrapperBase& wrapper,
                                   mediation::Controls* simulator)
    : world_(world), simulator_(simulator), core_(std::make_shared<Core>(world, wrapper)) {
  using K = Core::Kind;
  const std::weak_ptr<Core> weak = core_;
  BrindleWrapperBase& w = wrapper;

  // All handlers are registered before Ads_Setup() and the first requests, so an event raised
  // during those calls already finds its handler.
  w.Ads_RegisterOnAdLoadedEvent(guarded(weak, [](Core& c, const std::string& unit, float) {
    c.bannerUnit = unit;
    c.showBannerIfWanted();
  }));
  w.Ads_RegisterOnAdFailedEvent(guarded(weak, [](Core& c, const std::string& unit, const std::string& error) {
    c.requestFailed(c.bannerRetryAt, "banner", unit, error);
  }));
  w.Ads_RegisterOnInterstitialLoadedEvent(guarded(weak, [](Core& c, const std::string& unit) { c.interstitialUnit = unit; }));
  w.Ads_RegisterOnInterstitialFailedEvent(guarded(weak, [](Core& c, const std::string& unit, const std::string& error) {
    // A show answers with shown or failed before it returns; any other failure is a request's.
    if (c.pending.kind == K::Interstitial && !c.pending.shown) c.end(K::Interstitial, false, error);
    else c.requestFailed(c.interstitialRetryAt, "interstitial", unit, error);
  }));
  // Without a pending interstitial the event is ignored, so no stream line appears for an ad the
  // game did not ask for.
  w.Ads_RegisterOnInterstitialShownEvent(guarded(weak, [](Core& c, const std::string&) {
    if (c.pending.kind != K::Interstitial) return;
    c.pending.shown = true;
    c.emit("ad interstitial shown");
  }));
  // end() only marks the record, and the callback waits for tick(). The next ad is requested right
  // away to give it time to load.
  w.Ads_RegisterOnInterstitialDismissedEvent(guarded(weak, [](Core& c, const std::string&) {
    c.end(K::Interstitial, false);
    c.request(Format::Interstitial);
  }));
  w.Ads_RegisterOnInterstitialExpiredEvent(guarded(weak, [](Core& c, const std::string&) { c.request(Format::Interstitial); }));

  w.Ads_RegisterOnRewardedVideoLoadedEvent(guarded(weak, [](Core& c, const std::string& unit) {
    c.rewardedUnit = unit;
    // The unit and the flag are set before the listener runs, so a listener that checks
    // rewardedReady() or shows the video at once finds it loaded.
    c.rewardedLoaded = true;
    if (c.readyListener) c.readyListener();
  }));
  w.Ads_RegisterOnRewardedVideoFailedEvent(guarded(weak, [](Core& c, const std::string& unit, const std::string& error) {
    c.requestFailed(c.rewardedRetryAt, "rewarded video", unit, error);
  }));
  w.Ads_RegisterOnRewardedVideoExpiredEvent(guarded(weak, [](Core& c, const std::string&) {
    // Cleared before the new request: if that request loaded an ad during the call, clearing
    // afterwards would hide it.
    c.rewardedLoaded = false;
    c.request(Format::Rewarded);
  }));
  w.Ads_RegisterOnRewardedVideoShownEvent(guarded(weak, [](Core& c, const std::string&) {
    // A video is used up once shown, so readiness drops even when no request is pending.
    c.rewardedLoaded = false;
    if (c.pending.kind != K::Rewarded) return;
    c.pending.shown = true;
    c.emit("ad rewarded shown");
  }));
  w.Ads_RegisterOnRewardedVideoFailedToPlayEvent(guarded(weak, [](Core& c, const std::string&, const std::string& error) {
    c.end(K::Rewarded, false, error);
  }));
  w.Ads_RegisterOnRewardedVideoReceivedRewardEvent(guarded(weak, [](Core& c, const std::string&, const std::string&, float) {
    // The reward alone does not end the ad; the closed event does. A reward that comes after the
    // end is ignored.
    if (c.pending.kind == K::Rewarded && !c.pending.done) c.pending.earned = true;
  }));
  w.Ads_RegisterOnRewardedVideoClosedEvent(guarded(weak, [](Core& c, const std::string&) {
    c.end(K::Rewarded, false);
    c.request(Format::Rewarded);
  }));

  w.Ads_Setup();
  w.Tracking_EnableSendingAdImpressionData();
  // Takes its strings by value and does the weak check itself instead of going through guarded().
  w.Ads_RegisterOnImpressionTrackedEvent([weak](std::string unit, std::string format) {
    if (auto c = weak.lock()) c->emit("impression-format " + unit + " " + format);
  });
  w.Attribution_Connect();
  w.AdRevenue_Initialize();
  // Instance() only looks for the component and does not create it, so the user id is passed on
  // only if a DeviceInfo already exists and has one.
  if (auto* device = SingletonPersistent<DeviceInfo>::Instance(world); device && !device->UserID.empty())
    w.AdRevenue_ChangeUserId(device->UserID);

  w.Ads_LoadBannerPluginsForAdUnits();
  w.Ads_LoadInterstitialPluginsForAdUnits();
  w.Ads_LoadRewardedVideoPluginsForAdUnits();
  core_->request(Format::Banner);
  core_->request(Format::Interstitial);
  core_->request(Format::Rewarded);
}

WrapperAdNetwork::~WrapperAdNetwork() = default;

void WrapperAdNetwork::showBanner() {
  core_->bannerWanted = true;
  core_->showBannerIfWanted();
}

bool WrapperAdNetwork::interstitialReady() const {
  // The unit is tested first, so the wrapper is not asked about an empty one.
  return !core_->interstitialUnit.empty() && core_->wrapper.Ads_IsInterstitialReady(core_->interstitialUnit);
}

bool WrapperAdNetwork::rewardedReady() const { return core_->rewardedLoaded; }

void WrapperAdNetwork::setRewardedReadyListener(std::function<void()> listener) {
  core_->readyListener = std::move(listener);
}

bool WrapperAdNetwork::busy() const { return core_->pending.kind != Core::Kind::None; }

void WrapperAdNetwork::showInterstitial(std::function<void()> closed) {
  Core& c = *core_;
  // The request is recorded before the SDK is called, because the shown and failed handlers act
  // only on a pending interstitial and may run inside that call.
  c.ask(Core::Kind::Interstitial).closed = std::move(closed);
  if (c.interstitialUnit.empty()) c.end(Core::Kind::Interstitial, false, "no interstitial has loaded yet");
  else c.wrapper.Ads_ShowInterstitialAd(c.interstitialUnit);
  syncOverlays();
}

void WrapperAdNetwork::skipInterstitial(std::function<void()> closed) {
  Core& c = *core_;
  c.ask(Core::Kind::Interstitial).closed = std::move(closed);
  // Marked done at once without the SDK, yet the callback still waits for a later frame, so
  // callers see the same timing as for a real ad.
  c.pending.skipped = true;
  c.end(Core::Kind::Interstitial, false);
}

void WrapperAdNetwork::showRewarded(std::function<void(bool)> result) {
  Core& c = *core_;
  c.ask(Core::Kind::Rewarded).result = std::move(result);
  if (c.rewardedUnit.empty()) c.end(Core::Kind::Rewarded, false, "no rewarded video has loaded yet");
  else c.wrapper.Ads_ShowRewardedVideo(c.rewardedUnit);
  syncOverlays();
}

void WrapperAdNetwork::tick(double gameTime) {
  // The order matters: an ad the simulator ends in this tick can have its callback run in the same
  // tick, and syncing last lets the overlays show what callbacks and retries changed.
  if (simulator_) simulator_->tick(gameTime);
  core_->fireIfDone();
  core_->retryDue();
  syncOverlays();
}

void WrapperAdNetwork::userClosed() {
  // Only the simulator is told. The outcome comes back through its SDK events, so pending is not
  // touched here.
  if (simulator_) simulator_->closeOverlay();
  syncOverlays();
}

void WrapperAdNetwork::userWatched() {
  if (simulator_) simulator_->completeOverlay();
  syncOverlays();
}

namespace {
void noSimulator(engine::World& w, const char* what) {
  w.log().error(std::string("ads: ") + what + " needs the simulated mediation SDK, and this build runs another");
}
}  // namespace

void WrapperAdNetwork::setRewardedReady(bool ready) {
  if (simulator_) simulator_->setRewardedReady(ready);
  else noSimulator(world_, "rewarded ready/unready");
}

void WrapperAdNetwork::setRewardedOutcome(bool earn) {
  if (simulator_) simulator_->setRewardedOutcome(earn ? mediation::RewardedOutcome::Earn : mediation::RewardedOutcome::Decline);
  else noSimulator(world_, "rewarded earn/decline");
}

void WrapperAdNetwork::setInterstitialReady(bool ready) {
  if (simulator_) simulator_->setInterstitialReady(ready);
  else noSimulator(world_, "interstitial ready/unready");
}

// ---- the desktop's overlays ------------------------------------------------------------------

engine::Object* WrapperAdNetwork::openOverlay(const char* templateName) {
  auto* lib = world_.service<engine::SceneLibrary>();
  const engine::SceneTemplate* t = lib ? lib->assets().sceneTemplate(templateName) : nullptr;
  if (!t) {
    world_.log().error(std::string("ads: no overlay template ") + templateName + "; the ad plays without one");
    return nullptr;
  }
  engine::Object* o = lib->instantiate(*t, world_, nullptr);
  // Without this the overlay would go away with the scene while the ad was still pending.
  if (o) o->keepAcrossLoads = true;  // an ad may outlast the scene that asked for it
  return o;
}

void WrapperAdNetwork::syncOverlays() {
  if (!simulator_) return;
  const mediation::Overlay kind = simulator_->currentOverlay();
  const char* wanted = kind == mediation::Overlay::Interstitial ? "AdInterstitial"
                       : kind == mediation::Overlay::Rewarded   ? "AdRewarded"
                                                          : nullptr;
  // Objects are replaced only when the kind changes. The kind is recorded even if no overlay could
  // be made, so a missing template is not looked up and logged again each tick.
  if (overlayKind_ != static_cast<int>(kind)) {
    if (engine::Object* o = overlay_.get()) o->destroy();
    overlay_ = engine::ObjectRef(wanted ? openOverlay(wanted) : nullptr);
    overlayKind_ = static_cast<int>(kind);
  }
  const bool bannerVisible = simulator_->bannerVisible();
  // The banner has a reference of its own, so opening or closing a full-screen overlay leaves it
  // in place.
  if (bannerVisible && !bannerView_.get()) bannerView_ = engine::ObjectRef(openOverlay("AdBanner"));
  if (!bannerVisible && bannerView_.get()) {
    bannerView_.get()->destroy();
    bannerView_ = engine::ObjectRef();
  }
}

}  // namespace game
