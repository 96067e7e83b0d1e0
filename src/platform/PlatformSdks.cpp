#include "platform/PlatformSdks.h"

#include <functional>
#include <utility>

#include "engine/core/World.h"
#include "engine/data/SceneLibrary.h"
#include "engine/device/AppServices.h"
#include "platform/DesktopNative.h"
#include "platform/DeviceInfoSource.h"
#include "platform/ImpressionSink.h"
#include "platform/ToastView.h"
#include "platform/sim/SimulatedMediation.h"
#include "platform/sim/SimulatedTrackingSdks.h"
#include "platform/social/SimulatedSocial.h"
#include "services/DeviceInfo.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"
#include "services/Utils.h"

namespace game {

namespace {

// Impression records go to the services' tracking manager, made on first use.
class TrackingSink final : public ImpressionSink {
 public:
  explicit TrackingSink(engine::World& w) : world_(w) {}
  void SendImpressionData(const TrackingImpressionEvent& event) override {
    SingletonPersistentAutoCreate<TrackingManager>::Instance(world_)->SendImpressionData(event);
  }

 private:
  engine::World& world_;
};

// The services' DeviceInfo and time stamp, and the app's package id, read at each impression.
class ServicesDevice final : public DeviceInfoSource {
 public:
  explicit ServicesDevice(engine::World& w) : world_(w) {}
  std::string advertisingId() const override {
    const DeviceInfo* d = SingletonPersistent<DeviceInfo>::Instance(world_);
    return d ? d->AdvertisingID : "";
  }
  std::string userId() const override {
    const DeviceInfo* d = SingletonPersistent<DeviceInfo>::Instance(world_);
    return d ? d->UserID : "";
  }
  std::int64_t timeStamp() const override { return Utils::GetTimeStamp(world_); }
  std::string bundleId() const override {
    const auto* app = world_.service<engine::AppServices>();
    return app ? app->packageId : "";
  }

 private:
  engine::World& world_;
};

// The window's clipboard when the app wires one in; otherwise the text stays here.
class HostClipboard final : public Clipboard {
 public:
  explicit HostClipboard(std::function<void(const std::string&)> system) : system_(std::move(system)) {}
  void setText(const std::string& text) override {
    text_ = text;
    if (system_) system_(text);
  }
  const std::string& text() const { return text_; }

 private:
  std::function<void(const std::string&)> system_;
  std::string text_;
};

// A toast is a "toast TEXT" stream line and a label on screen for a couple of seconds.
class SceneToasts final : public ToastSink {
 public:
  explicit SceneToasts(engine::World& w) : world_(w) {}
  void showToast(const std::string& message) override {
    world_.stream().emit("toast " + message);
    engine::Object* o = view_.get();
    if (!o) {
      o = open();
      view_ = engine::ObjectRef(o);
    }
    if (auto* view = o ? o->get<ToastView>() : nullptr) view->Show(message);
  }

 private:
  engine::Object* open() {
    auto* lib = world_.service<engine::SceneLibrary>();
    const engine::SceneTemplate* t = lib ? lib->assets().sceneTemplate(ToastView::kTemplate) : nullptr;
    if (!t) {
      world_.log().error(std::string("toast: no template ") + ToastView::kTemplate + "; the toast is not drawn");
      return nullptr;
    }
    engine::Object* o = lib->instantiate(*t, world_, nullptr);
    if (!o) return nullptr;
    o->keepAcrossLoads = true;  // a toast outlives the scene that asked for it, as on a phone
    if (!o->get<ToastView>()) world_.log().error(std::string("toast: template ") + ToastView::kTemplate + " has no ToastView");
    return o;
  }

  engine::World& world_;
  engine::ObjectRef view_;  // made by the first toast, reused by every later one
};

}  // namespace

namespace {
// The window's ads play until closed or over; headless ones end in the next frame unless the
// settings hold them on screen for a while (to look at or tap them).
sim::MediationSimSettings simSettings(engine::World& w, const ServicesSettings* settings) {
  sim::MediationSimSettings out =
      settings && settings->interactiveAds ? sim::MediationSimSettings{} : sim::MediationSimSettings::headless();
  if (!settings || !settings->settings.is_object()) return out;
  for (auto [key, field] : {std::pair{"interstitialShowTime", &out.interstitialShowTime},
                            std::pair{"rewardedShowTime", &out.rewardedShowTime}}) {
    const auto it = settings->settings.find(key);
    if (it == settings->settings.end()) continue;
    if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 3600) *field = it->get<double>();
    else
      w.log().error("services " + settings->sourceFile + ": \"" + key + "\" is seconds from 0 to 3600, not " +
                    it->dump() + "; using the default");
  }
  return out;
}
}  // namespace

struct PlatformSdks::Parts {
  Parts(engine::World& w, const ServicesSettings* settings)
      : mediation(w.random(), simSettings(w, settings)),
        impressions(w),
        device(w),
        clipboard(settings ? settings->setClipboardText : nullptr),
        toasts(w) {
    social.setActivationListener([&w] { w.stream().emit("social activate"); });
  }

  sim::SimulatedMediation mediation;
  sim::SimulatedAttribution attribution;
  sim::SimulatedAdRevenue adRevenue;
  sim::SimulatedSocial social;
  TrackingSink impressions;
  ServicesDevice device;
  HostClipboard clipboard;
  SceneToasts toasts;
};

PlatformSdks& PlatformSdks::Instance(engine::World& w) {
  return *SingletonPersistentAutoCreate<PlatformSdks>::Instance(w);
}

// Made on first use rather than in Created: a component added while a scene loads is created
// only when the load ends, and the boot asks for the SDKs during its own creation.
PlatformSdks::Parts& PlatformSdks::parts() {
  if (!parts_) parts_ = std::make_shared<Parts>(world(), world().service<ServicesSettings>());
  return *parts_;
}

sim::SimulatedMediation& PlatformSdks::mediation() { return parts().mediation; }
sim::SimulatedAttribution& PlatformSdks::attribution() { return parts().attribution; }
sim::SimulatedAdRevenue& PlatformSdks::adRevenue() { return parts().adRevenue; }
sim::SimulatedSocial& PlatformSdks::social() { return parts().social; }
ImpressionSink& PlatformSdks::impressionSink() { return parts().impressions; }
const DeviceInfoSource& PlatformSdks::deviceInfo() { return parts().device; }
Clipboard& PlatformSdks::clipboard() { return parts().clipboard; }
ToastSink& PlatformSdks::toasts() { return parts().toasts; }
const std::string& PlatformSdks::clipboardText() { return parts().clipboard.text(); }

std::shared_ptr<void> PlatformSdks::lifetime() {
  parts();
  return parts_;
}

}  // namespace game
