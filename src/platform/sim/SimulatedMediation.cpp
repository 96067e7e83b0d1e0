/*
 * Plays an ad SDK against game time: each ad unit id has one state that moves from idle through
 * loading and ready to showing, and full-screen ads share a single overlay. Calls from the game or
 * the presentation layer change this state first, queue the resulting events with post() and then
 * drain the queue with deliver(). Private helpers only post, so whoever calls them must finish
 * with deliver(). tick() is what completes delayed loads and ends an overlay whose time is up. A
 * unit exists only after one of the plug-in loading calls has named it; before that, requests and
 * full-screen shows for it raise a failure event.
 */
#include "platform/sim/SimulatedMediation.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace game::sim {

using mediation::EventManager;
using mediation::ImpressionData;

// ---- objects handed out to the façade ---------------------------------------------------------

class SimulatedMediation::Platform final : public mediation::PlatformApi {
 public:
  explicit Platform(std::shared_ptr<SimulatedMediation*> sim) : sim_(std::move(sim)) {}
  std::string platformName() const override { return "simulated"; }
  void initializeSdk(const std::string&) override {
    if (*sim_) (*sim_)->sdkInitialized_ = true;
  }
  // Reports false once the simulator is gone, whatever was initialised before.
  bool isSdkInitialized() const override { return *sim_ && (*sim_)->sdkInitialized_; }

 private:
  std::shared_ptr<SimulatedMediation*> sim_;
};

// Holds no ad state of its own, only the id and format to look up, so it can be created before the
// plug-ins are loaded and follows later changes.
class SimulatedMediation::Unit final : public mediation::AdUnit {
 public:
  Unit(std::shared_ptr<SimulatedMediation*> sim, std::string id, std::string type, Format format)
      : sim_(std::move(sim)), id_(std::move(id)), type_(std::move(type)), format_(format) {}
  std::string adUnitId() const override { return id_; }
  std::string adType() const override { return type_; }
  bool isReady() const override {
    if (!*sim_) return false;
    // Looked up afresh on each call rather than kept as a pointer. An unregistered id, or one
    // registered under another format, is not ready.
    const UnitState* unit = (*sim_)->unitOf(id_, format_);
    return unit && unit->state == State::Ready;
  }

 private:
  std::shared_ptr<SimulatedMediation*> sim_;
  std::string id_;
  std::string type_;
  Format format_;
};

// ---- set-up ----------------------------------------------------------------------------------

SimulatedMediation::SimulatedMediation(engine::Random& random, MediationSimSettings settings)
    : settings_(std::move(settings)),
      random_(random),
      self_(std::make_shared<SimulatedMediation*>(this)) {}

// The shared cell outlives this object while a handed-out Platform or Unit still holds it. Writing
// null there is how they learn that the simulator is gone, so they must test the inner pointer
// before each use.
SimulatedMediation::~SimulatedMediation() { *self_ = nullptr; }

std::unique_ptr<mediation::PlatformApi> SimulatedMediation::createPlatformApi() {
  return std::make_unique<Platform>(self_);
}

std::unique_ptr<mediation::AdUnit> SimulatedMediation::createAdUnit(const std::string& adUnitId,
                                                                    const std::string& adType) {
  // Left unset here because each branch below either assigns it or throws.
  Format format;
  if (adType == mediation::kAdTypeBanner) {
    format = Format::Banner;
  } else if (adType == mediation::kAdTypeInterstitial) {
    format = Format::Interstitial;
  } else if (adType == mediation::kAdTypeRewardedVideo) {
    format = Format::Rewarded;
  } else {
    throw std::invalid_argument("mediation: ad unit " + adUnitId + ": unknown ad type \"" + adType +
                                "\" (banner, interstitial or rewarded_video)");
  }
  // Does not register the unit: units_ is filled by the plug-in loading calls alone.
  return std::make_unique<Unit>(self_, adUnitId, adType, format);
}

std::string SimulatedMediation::adapterConfigurationInfo() const {
  // The network names match kNetworks in makeImpression(), so impressions name networks that are
  // listed here.
  return R"({"adapters":[{"network":"Sim Exchange","version":"1.0.0"},)"
         R"({"network":"Sim Video","version":"1.0.0"},{"network":"Sim Display","version":"1.0.0"}]})";
}

void SimulatedMediation::loadPlugins(const std::vector<std::string>& ids, Format format) {
  for (const std::string& id : ids) {
    UnitState& unit = units_[id];
    // Loading an id again starts it from scratch: a pending load, a ready ad and the banner's
    // shown flag are all lost. An id has one format at a time, so loading it under another format
    // replaces the first.
    unit = UnitState{};
    unit.format = format;
  }
}

void SimulatedMediation::loadBannerPluginsForAdUnits(const std::vector<std::string>& ids) {
  loadPlugins(ids, Format::Banner);
}
void SimulatedMediation::loadInterstitialPluginsForAdUnits(const std::vector<std::string>& ids) {
  loadPlugins(ids, Format::Interstitial);
}
void SimulatedMediation::loadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& ids) {
  loadPlugins(ids, Format::Rewarded);
}

// Null means either an unknown id or an id of another format. Callers treat both alike, so a
// rewarded id passed to an interstitial call fails as if it had never been loaded.
SimulatedMediation::UnitState* SimulatedMediation::unitOf(const std::string& id, Format format) {
  auto it = units_.find(id);
  return it != units_.end() && it->second.format == format ? &it->second : nullptr;
}

const SimulatedMediation::UnitState* SimulatedMediation::unitOf(const std::string& id,
                                                                Format format) const {
  auto it = units_.find(id);
  return it != units_.end() && it->second.format == format ? &it->second : nullptr;
}

// ---- loading ---------------------------------------------------------------------------------

SimulatedMediation::Fill SimulatedMediation::fillOf(Format format) const {
  switch (format) {
    case Format::Interstitial: return interstitialFill_;
    case Format::Rewarded: return rewardedFill_;
    case Format::Banner: break;
  }
  // Banners have no fill switch and always load after their delay.
  return Fill::AfterDelay;
}

// Sets only the time at which the load is due; tick() makes the unit ready and raises the event.
// With the default 1.5 s, an interstitial requested at 10.0 is due at 11.5 and becomes ready in
// the first tick at or after that time.
void SimulatedMediation::startLoading(UnitState& unit) {
  if (unit.state != State::Idle) return;  // already loading, loaded or on screen
  double delay = settings_.bannerLoadDelay;
  if (unit.format == Format::Interstitial) delay = settings_.interstitialLoadDelay;
  if (unit.format == Format::Rewarded) delay = settings_.rewardedLoadDelay;
  // "Always ready" still answers between frames, as a network would: at the next tick.
  if (fillOf(unit.format) == Fill::Always) delay = 0.0;
  unit.state = State::Loading;
  unit.readyAt = now_ + delay;
}

// Reached from tick() when a load is due and from setFill() when ads are forced ready, which may
// skip the loading state altogether.
void SimulatedMediation::becomeReady(const std::string& id, UnitState& unit) {
  unit.state = State::Ready;
  // A new load may count one impression again.
  unit.impressionCounted = false;
  switch (unit.format) {
    case Format::Banner: {
      const float height = static_cast<float>(unit.size.height);
      // The event captures copies, not references. When this runs inside an event handler,
      // delivery waits for the outer loop, by which time the arguments and the unit may have
      // changed or gone.
      post([id, height](EventManager& e) { e.OnAdLoadedEvent.raise(id, height); });
      // The banner was asked to show before it had loaded, so it first becomes visible now. The
      // impression is queued behind the loaded event.
      if (unit.bannerShown) countBannerImpression(id, unit);
      break;
    }
    case Format::Interstitial:
      post([id](EventManager& e) { e.OnInterstitialLoadedEvent.raise(id); });
      break;
    case Format::Rewarded:
      post([id](EventManager& e) { e.OnRewardedVideoLoadedEvent.raise(id); });
      break;
  }
}

void SimulatedMediation::requestBanner(const std::string& adUnitId, mediation::AdPosition position,
                                       mediation::BannerSize maxSize) {
  UnitState* unit = unitOf(adUnitId, Format::Banner);
  if (!unit) {
    post([adUnitId](EventManager& e) {
      e.OnAdFailedEvent.raise(adUnitId, "no banner plug-in loaded for ad unit " + adUnitId);
    });
  } else {
    // Position and size apply even when the banner is already loading or ready. A visible banner
    // therefore moves or resizes at once, without a new load or a second loaded event.
    unit->position = position;
    unit->size = maxSize;
    startLoading(*unit);
  }
  deliver();
}

// Keywords and user data are ignored; only the id matters.
void SimulatedMediation::requestInterstitialAd(const std::string& adUnitId, const std::string&,
                                               const std::string&) {
  UnitState* unit = unitOf(adUnitId, Format::Interstitial);
  if (!unit) {
    post([adUnitId](EventManager& e) {
      e.OnInterstitialFailedEvent.raise(adUnitId,
                                        "no interstitial plug-in loaded for ad unit " + adUnitId);
    });
  } else {
    // Does nothing for a unit that is loading, ready or showing, so a repeated request raises no
    // second loaded event.
    startLoading(*unit);
  }
  deliver();
}

// The arguments after the ad unit id have no effect on the simulated load.
void SimulatedMediation::requestRewardedVideo(
    const std::string& adUnitId, const std::optional<std::vector<mediation::MediationSetting>>&,
    const std::optional<std::string>&, const std::optional<std::string>&, double, double,
    const std::optional<std::string>&) {
  UnitState* unit = unitOf(adUnitId, Format::Rewarded);
  if (!unit) {
    post([adUnitId](EventManager& e) {
      e.OnRewardedVideoFailedEvent.raise(
          adUnitId, "no rewarded video plug-in loaded for ad unit " + adUnitId);
    });
  } else {
    startLoading(*unit);
  }
  deliver();
}

bool SimulatedMediation::isInterstitialReady(const std::string& adUnitId) const {
  const UnitState* unit = unitOf(adUnitId, Format::Interstitial);
  // A unit that is on screen counts as not ready.
  return unit && unit->state == State::Ready;
}

bool SimulatedMediation::isRewardedReady(const std::string& adUnitId) const {
  const UnitState* unit = unitOf(adUnitId, Format::Rewarded);
  return unit && unit->state == State::Ready;
}

// Meant for the two full-screen formats: a format other than Rewarded sets the interstitial fill.
// Handlers run in deliver(), after the loop, so they cannot change units_ while it is being
// walked.
void SimulatedMediation::setFill(Format format, bool ready) {
  (format == Format::Rewarded ? rewardedFill_ : interstitialFill_) =
      ready ? Fill::Always : Fill::Never;
  for (auto& [id, unit] : units_) {
    // The ad on screen is left to finish. It then turns idle and needs a new request, even when
    // fill is on.
    if (unit.format != format || unit.state == State::Showing) continue;
    // Includes idle units that were never requested.
    if (ready && unit.state != State::Ready) {
      becomeReady(id, unit);
    } else if (!ready && unit.state == State::Ready) {
      // Only ready units expire. A loading one stays loading, and tick() passes over it while the
      // fill is Never.
      unit.state = State::Idle;
      const std::string unitId = id;
      post([unitId, format](EventManager& e) {
        if (format == Format::Rewarded)
          e.OnRewardedVideoExpiredEvent.raise(unitId);
        else
          e.OnInterstitialExpiredEvent.raise(unitId);
      });
    }
  }
  deliver();
}

void SimulatedMediation::setRewardedReady(bool ready) { setFill(Format::Rewarded, ready); }
void SimulatedMediation::setInterstitialReady(bool ready) { setFill(Format::Interstitial, ready); }

// ---- time ------------------------------------------------------------------------------------

void SimulatedMediation::tick(double gameTime) {
  // Negative when the game clock has restarted. Going from 100 to 0 gives -100, so a load due at
  // 101.5 becomes due at 1.5 and still has 1.5 s to wait. Without this it would hang until the new
  // clock reached 101.5.
  const double shift = gameTime - now_;
  if (shift < 0.0) {
    for (auto& [id, unit] : units_) unit.readyAt += shift;
    overlay_.shownAt += shift;
    overlay_.endsAt += shift;
  }
  now_ = gameTime;
  // Loads are handled before the overlay, so when both fall in one tick the loaded events come
  // before the closing ones.
  for (auto& [id, unit] : units_) {
    if (unit.state != State::Loading || fillOf(unit.format) == Fill::Never) continue;
    // A zero delay makes readyAt equal to the time of the request, which is already due at the
    // next tick.
    if (unit.readyAt <= now_) becomeReady(id, unit);
  }
  // An ad shown during a frame stays up at least until the next one.
  if (overlay_.kind != Overlay::None && now_ > overlay_.shownAt && now_ >= overlay_.endsAt) {
    // With a show time of 0, an ad shown at 5.0 also ends at 5.0. A tick at 5.0 keeps it because
    // time has not moved past shownAt; a tick at 5.02 ends it.
    endOverlay(outcome_ == RewardedOutcome::Earn);
  }
  deliver();
}

// ---- showing ---------------------------------------------------------------------------------

void SimulatedMediation::showBanner(const std::string& adUnitId, bool shouldShow) {
  UnitState* unit = unitOf(adUnitId, Format::Banner);
  if (unit) {
    // Remembered even while the banner is still loading, so that becomeReady() can count the
    // impression later.
    unit->bannerShown = shouldShow;
    if (shouldShow && unit->state == State::Ready) countBannerImpression(adUnitId, *unit);
  }
  deliver();
}

// Called from showBanner() and becomeReady(), because either showing or loading may come last.
// Hiding and showing the same loaded banner again adds nothing.
void SimulatedMediation::countBannerImpression(const std::string& id, UnitState& unit) {
  if (unit.impressionCounted) return;  // one impression per loaded banner
  unit.impressionCounted = true;
  raiseImpression(id, Format::Banner);
}

// The one test of visibility behind both visibleBanners() and bannerVisible(), which keeps the two
// in agreement.
bool SimulatedMediation::showsBanner(const UnitState& unit) {
  return unit.format == Format::Banner && unit.bannerShown && unit.state == State::Ready;
}

// Returns copies, ordered by ad unit id because units_ is a sorted map.
std::vector<BannerView> SimulatedMediation::visibleBanners() const {
  std::vector<BannerView> out;
  for (const auto& [id, unit] : units_) {
    if (showsBanner(unit)) out.push_back({id, unit.position, unit.size});
  }
  return out;
}

bool SimulatedMediation::bannerVisible() const {
  for (const auto& [id, unit] : units_)
    if (showsBanner(unit)) return true;
  return false;
}

void SimulatedMediation::clickBanner(const std::string& adUnitId) {
  const UnitState* unit = unitOf(adUnitId, Format::Banner);
  // A click on a hidden or unloaded banner is dropped without an event.
  if (unit && unit->bannerShown && unit->state == State::Ready) {
    post([adUnitId](EventManager& e) { e.OnAdClickedEvent.raise(adUnitId); });
  }
  deliver();
}

void SimulatedMediation::showInterstitialAd(const std::string& adUnitId) {
  showFullScreen(adUnitId, Format::Interstitial);
  deliver();
}

void SimulatedMediation::showRewardedVideo(const std::string& adUnitId,
                                           const std::optional<std::string>&) {
  showFullScreen(adUnitId, Format::Rewarded);
  deliver();
}

// Shared by both full-screen formats. The state is updated before any event is delivered, so a
// handler for the shown event already sees the overlay.
void SimulatedMediation::showFullScreen(const std::string& id, Format format) {
  UnitState* unit = unitOf(id, format);
  const bool interstitial = format == Format::Interstitial;
  if (!unit || unit->state != State::Ready || overlay_.kind != Overlay::None) {
    // The busy overlay takes precedence as the reason, even if the unit has no ad either. A
    // refused show leaves the unit as it was, so a ready ad stays ready for another try.
    std::string why = overlay_.kind != Overlay::None ? "another ad is on screen"
                                                     : "no ad loaded for ad unit " + id;
    // Interstitials use the same event for a failed request and a failed show; rewarded videos
    // have a separate one for failing to play.
    post([id, why, interstitial](EventManager& e) {
      if (interstitial)
        e.OnInterstitialFailedEvent.raise(id, why);
      else
        e.OnRewardedVideoFailedToPlayEvent.raise(id, why);
    });
    return;
  }
  unit->state = State::Showing;
  overlay_.kind = interstitial ? Overlay::Interstitial : Overlay::Rewarded;
  overlay_.adUnitId = id;
  overlay_.shownAt = now_;
  overlay_.endsAt =
      now_ + (interstitial ? settings_.interstitialShowTime : settings_.rewardedShowTime);
  post([id, interstitial](EventManager& e) {
    if (interstitial)
      e.OnInterstitialShownEvent.raise(id);
    else
      e.OnRewardedVideoShownEvent.raise(id);
  });
  // Queued after the shown event, which keeps the order that listeners expect from the header.
  raiseImpression(id, format);
}

double SimulatedMediation::overlayRemaining() const {
  if (overlay_.kind == Overlay::None) return 0.0;
  // Clamped so that a caller never sees a negative time. An ad ending at 35 gives 7 when the time
  // is 28.
  return std::max(0.0, overlay_.endsAt - now_);
}

void SimulatedMediation::clickOverlay() {
  if (overlay_.kind == Overlay::None) return;
  const std::string id = overlay_.adUnitId;
  const bool interstitial = overlay_.kind == Overlay::Interstitial;
  // A click leaves the overlay up and its end time unchanged, and repeated clicks each raise an
  // event.
  post([id, interstitial](EventManager& e) {
    if (interstitial)
      e.OnInterstitialClickedEvent.raise(id);
    else
      e.OnRewardedVideoClickedEvent.raise(id);
  });
  deliver();
}

void SimulatedMediation::completeOverlay() {
  // Ends the ad regardless of the time left, with the same outcome rule as tick().
  if (overlay_.kind != Overlay::None) endOverlay(outcome_ == RewardedOutcome::Earn);
  deliver();
}

void SimulatedMediation::closeOverlay() {
  if (overlay_.kind != Overlay::None) endOverlay(false);
  deliver();
}

// Common end for timed, completed and closed ads; the caller must have checked that an overlay
// exists. The flag matters only for rewarded videos.
void SimulatedMediation::endOverlay(bool earned) {
  const OverlayState ended = overlay_;
  // Cleared before the closing events go out, so a handler can show the next ad straight away. The
  // copy above keeps the id and kind for the rest of this method.
  overlay_ = OverlayState{};
  const Format format =
      ended.kind == Overlay::Interstitial ? Format::Interstitial : Format::Rewarded;
  // The plug-ins may have been reloaded under another format during the ad, in which case there is
  // no matching unit to reset. The ad is used up, so the unit must be requested again.
  if (UnitState* unit = unitOf(ended.adUnitId, format)) unit->state = State::Idle;
  const std::string id = ended.adUnitId;
  if (format == Format::Interstitial) {
    post([id](EventManager& e) { e.OnInterstitialDismissedEvent.raise(id); });
    return;
  }
  // The reward is queued before the close, so a listener for the close already knows whether one
  // was earned.
  if (earned) {
    const std::string label = settings_.rewardLabel;
    const float amount = settings_.rewardAmount;
    post([id, label, amount](EventManager& e) {
      e.OnRewardedVideoReceivedRewardEvent.raise(id, label, amount);
    });
  }
  post([id](EventManager& e) { e.OnRewardedVideoClosedEvent.raise(id); });
}

// ---- impressions -----------------------------------------------------------------------------

void SimulatedMediation::reportImpression(const std::string& adUnitId, ImpressionData data) {
  // The id is not checked against units_, so reports also work for units that were never loaded.
  post([adUnitId, data = std::move(data)](EventManager& e) {
    e.OnImpressionTrackedEvent.raise(adUnitId, data);
  });
  deliver();
}

void SimulatedMediation::raiseImpression(const std::string& id, Format format) {
  // Drawn now rather than at delivery, so the random source advances even if the event is later
  // dropped.
  ImpressionData data = makeImpression(id, format);
  post([id, data = std::move(data)](EventManager& e) {
    e.OnImpressionTrackedEvent.raise(id, data);
  });
}

namespace {

template <std::size_t N>
const char* pick(engine::Random& random, const std::array<const char*, N>& choices) {
  // Relies on below(N) returning an index under N.
  return choices[random.below(N)];
}

std::string hexId(engine::Random& random, int digits) {
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < digits; ++i) out += kHex[random.below(16)];
  return out;
}

}  // namespace

// The draws follow statement order. Adding, removing or moving one changes the data that a given
// seed produces from that point on.
ImpressionData SimulatedMediation::makeImpression(const std::string& id, Format format) {
  static constexpr std::array<const char*, 3> kNetworks = {"Sim Exchange", "Sim Video",
                                                           "Sim Display"};
  static constexpr std::array<const char*, 8> kCountries = {"US", "GB", "DE", "TR",
                                                            "JP", "BR", "IN", "KR"};
  static constexpr std::array<const char*, 3> kPrecisions = {"exact", "estimated", "undisclosed"};
  // Revenue per impression in USD: a fraction of the format's typical eCPM.
  struct Look {
    double low, high;
    const char* name;
    const char* format;
  };
  // For example, 0.008 to 0.04 USD per rewarded impression corresponds to an eCPM of 8 to 40 USD.
  const Look look = format == Format::Banner ? Look{0.0002, 0.002, "Banner", "Banner"}
                    : format == Format::Interstitial
                        ? Look{0.004, 0.02, "Interstitial", "Interstitial"}
                        : Look{0.008, 0.04, "Rewarded Video", "Rewarded"};
  ImpressionData d;
  d.appVersion = settings_.appVersion;
  d.adUnitId = id;
  d.adUnitName = look.name;
  d.adUnitFormat = look.format;
  // One part after another: the operands of + may be evaluated in any order, and each draws.
  for (int digits : {8, 4, 4, 4, 12}) {
    // A hyphen goes before each group except the first, giving 32 hex digits in the form
    // 8-4-4-4-12, 36 characters in all.
    if (!d.impressionId.empty()) d.impressionId += '-';
    d.impressionId += hexId(random_, digits);
  }
  d.currency = "USD";
  d.publisherRevenue = random_.uniform(look.low, look.high);
  d.adGroupId = hexId(random_, 24);
  d.networkName = pick(random_, kNetworks);
  d.adGroupName = d.networkName + " group";
  d.adGroupType = "network";
  d.adGroupPriority = random_.range(0, 10);
  d.country = pick(random_, kCountries);
  d.precision = pick(random_, kPrecisions);
  d.networkPlacementId =
      std::to_string(random_.range(100000, 1000000));
  // The same keys the driver's impression reports use.
  nlohmann::json json = {{"appVersion", d.appVersion},
                         {"adUnitId", d.adUnitId},
                         {"adUnitName", d.adUnitName},
                         {"adUnitFormat", d.adUnitFormat},
                         {"impressionId", d.impressionId},
                         {"currency", d.currency},
                         {"publisherRevenue", *d.publisherRevenue},
                         {"adGroupId", d.adGroupId},
                         {"adGroupName", d.adGroupName},
                         {"adGroupType", d.adGroupType},
                         {"adGroupPriority", *d.adGroupPriority},
                         {"country", d.country},
                         {"precision", d.precision},
                         {"networkName", d.networkName},
                         {"networkPlacementId", d.networkPlacementId}};
  // Must come after all other fields are set, since the text is a snapshot of them.
  d.jsonRepresentation = json.dump();
  return d;
}

// ---- delivery --------------------------------------------------------------------------------

void SimulatedMediation::post(std::function<void(EventManager&)> delivery) {
  // Nothing runs until deliver() is reached.
  queue_.push_back(std::move(delivery));
}

// Drains the queue, including events that handlers add along the way.
void SimulatedMediation::deliver() {
  if (delivering_) return;  // a handler called back in: the outer loop delivers what it queued
  delivering_ = true;
  while (!queue_.empty()) {
    // Taken off the queue before it runs, because the handler may append to the queue, and so that
    // an event whose handler throws is not delivered twice.
    auto delivery = std::move(queue_.front());
    queue_.pop_front();
    // Checked for each event, so a handler that sets up or tears down the manager affects those
    // still waiting.
    if (!events_.isSetUp()) {
      ++dropped_;
      continue;
    }
    try {
      delivery(events_);
    } catch (...) {
      // Without this reset, later calls would take themselves for nested ones and deliver nothing.
      // Events still queued go out with the next deliver().
      delivering_ = false;
      throw;
    }
  }
  delivering_ = false;
}

}  // namespace game::sim
