#include "platform/BridgeObjects.h"

#include <memory>

#include "engine/core/World.h"
#include "engine/device/AppServices.h"
#include "engine/device/JavaBridge.h"
#include "platform/BrindleNativeAndroid.h"
#include "platform/BrindleWrapperApp.h"
#include "platform/DesktopNative.h"
#include "platform/PlatformSdks.h"
#include "platform/sim/SimulatedMediation.h"
#include "platform/sim/SimulatedTrackingSdks.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

namespace {

// An object made over the run's SDKs keeps them alive for as long as it lives.
template <class T, class... Args>
std::shared_ptr<T> keeping(std::shared_ptr<void> sdks, Args&&... args) {
  return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [sdks](T* p) { delete p; });
}

// The one place that picks the native services. Android needs the engine's Java bridge, which
// only an Android build provides (it makes the bridge from the app's Java VM and sets it as a
// world service); without one - the desktop, also under --platform android - the desktop's
// services serve.
std::shared_ptr<BrindleNativeBase> makeNativeServices(engine::World& w, PlatformSdks& sdks) {
  const auto* app = w.service<engine::AppServices>();
  const bool android = app && app->platform == engine::RuntimePlatform::Android;
  if (android) {
    if (auto* java = w.service<engine::JavaBridge>()) return std::make_shared<BrindleNativeAndroid>(*java, w.log());
    w.log().info("platform bridge: no Java bridge in this build; the desktop's native services stand in for Android's");
  }
  return keeping<DesktopNative>(sdks.lifetime(), sdks.clipboard(), sdks.toasts(), app ? app->locale : std::string());
}

}  // namespace

void registerBridgeObjects(engine::World& w) {
  auto* services = SingletonPersistent<GameApplication>::Instance(w);
  if (!services) {
    w.log().error("platform bridge: no publisher services in this world to register with");
    return;
  }
  if (services->wrapper()) return;  // registered already: never replaced
  PlatformSdks& sdks = PlatformSdks::Instance(w);
  auto wrapper = keeping<BrindleWrapperApp>(sdks.lifetime(), WrapperSdks{sdks.mediation(), sdks.attribution(), sdks.adRevenue()},
                                            sdks.impressionSink(), sdks.deviceInfo());
  GameApplication::SetWrapper(w, wrapper, &sdks.mediation());
  GameApplication::SetNative(w, makeNativeServices(w, sdks));
}

void ensureServices(engine::World& w) { ensureServices(w, registerBridgeObjects); }

}  // namespace game
