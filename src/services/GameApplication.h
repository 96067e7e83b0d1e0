#pragma once
// The publisher services' façade: configuration and level sequence, ads and their callbacks.
// It lives on the kept "PublisherServices" object; the game reaches it through
// SingletonPersistent<GameApplication>::Instance. Callbacks handed to it run on the main thread
// in a later frame, each exactly once; one ad request at a time (a second request while one is
// on screen is refused and logged, so a double tap cannot pay or advance twice).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "services/AdNetwork.h"
#include "services/AppLifecycle.h"
#include "services/GameConfig.h"
#include "services/LevelSequence.h"

namespace game {

class BrindleWrapperBase;
class BrindleNativeBase;

namespace mediation {
class Controls;
}

// How this run's platform makes its bridge objects and hands them to the services (SetWrapper,
// then SetNative). The app installs it with ensureServices.
using BridgeInstaller = std::function<void(engine::World&)>;

// What the app hands the services at start: settings (data/services/services.json merged with
// the driver's --services file), whether full-screen ads play until the player closes them or
// end in the next frame (headless), and the system clipboard (the desktop window's; without one a copy stays in memory).
struct ServicesSettings {
  nlohmann::json settings = nlohmann::json::object();
  std::string sourceFile;  // for messages
  bool interactiveAds = false;
  std::function<void(const std::string&)> setClipboardText;
  // Where tracking events go: unset, beside the preference store (named after it); "" keeps
  // them off disk. The app sets TrackingManager::defaultFile() for the player's own store.
  std::optional<std::string> trackingFile;
};

void ensureServices(engine::World& w, BridgeInstaller installBridge);

class GameApplication : public engine::Component {
 public:
  static constexpr const char* kObjectName = "PublisherServices";

  // Bridge objects (kept for the whole run; a second one is refused). Setting the wrapper
  // switches the ads to it; simulator: the controls of the simulated SDK under it, if that is
  // what it runs on (the driver's ad controls and the desktop's overlays need them).
  static void SetWrapper(engine::World& w, std::shared_ptr<BrindleWrapperBase> wrapper,
                         mediation::Controls* simulator = nullptr);
  static void SetNative(engine::World& w, std::shared_ptr<BrindleNativeBase> native);
  BrindleWrapperBase* wrapper() const { return wrapper_.get(); }
  BrindleNativeBase* native() const { return native_.get(); }
  // Runs the installed bridge when no wrapper is set yet (the boot does as it is created); once
  // the services hold a wrapper it does nothing: the objects are never replaced.
  void installBridge();

  // Configuration.
  int AddOnGameConfigLoaded(std::function<void(const std::string&)> handler);
  void RemoveOnGameConfigLoaded(int id);
  void Load();
  bool HasLoaded() const { return loaded_; }
  const GameConfigBase& config() const { return config_; }
  // How long the boot may hold the first level back while the splash fades out (settings key
  // "splashWait", seconds; 0 opens it at once, cutting the fade).
  double splashWait() const { return splashWait_; }

  // Level sequence.
  bool HasUnplayedLevel() const;
  std::string GetLevelName() const;
  int GetLevelIndex() const;
  int GetLevelNumber() const;
  bool HasScene(const std::string& name) const;
  void SaveLevel();
  bool NextLevel();
  LevelSequence& sequence() { return sequence_; }

  // Ads.
  void ShowBanner();
  void ShowInterstitial(std::function<void()> callbackClosed);
  void ShowRewardedVideo(std::function<void(bool)> rewardedCallback, std::function<void()> closedCallback);
  bool IsRewardedVideoReady() const;
  void RegisterRewardedLoadedCallback(const void* owner, std::function<void()> callback);
  void UnregisterRewardedLoadedCallback(const void* owner);
  // The ads through the wrapper. Used before any bridge object was registered (a run that
  // starts past the boot scene, a test), it registers the platform's own first.
  AdNetwork& ads();
  void setAdNetwork(std::unique_ptr<AdNetwork> ads);
  // Applies a control (the driver's `ads ...`) to the ads now, or, before any wrapper is set,
  // when it is: set-up lines before the first scene must not make the bridge objects themselves.
  void controlAds(std::function<void(AdNetwork&)> control);

  // Pause and resume of the application.
  void OnApplicationPause(bool paused) { lifecycle_.notify(paused); }
  AppLifecycle& lifecycle() { return lifecycle_; }

  // Driver controls: loading finishes at once / never.
  enum class LoadMode { Timed, Now, Never };
  void setLoadMode(LoadMode m);

  void Created() override;
  void FirstFrame() override;
  void Update() override;

 private:
  friend void ensureServices(engine::World& w, BridgeInstaller installBridge);
  void finishLoading();
  void loadSequence();
  void rewardedBecameReady();
  // Whether the level just finished earns an interstitial under the configuration's pacing;
  // counts the level either way.
  bool interstitialDue();

  ServicesSettings settings_;
  LevelSequence sequence_;
  GameConfigBase config_;
  std::unique_ptr<AdNetwork> ads_;
  std::shared_ptr<BrindleWrapperBase> wrapper_;
  std::shared_ptr<BrindleNativeBase> native_;
  BridgeInstaller installBridge_;
  std::vector<std::function<void(AdNetwork&)>> pendingAdControls_;
  AppLifecycle lifecycle_;
  bool loading_ = false;
  bool loaded_ = false;
  double loadDue_ = 0;
  double loadDelay_ = 0.3;
  double splashWait_ = 0;
  LoadMode loadMode_ = LoadMode::Timed;
  engine::Signal<const std::string&> configLoaded_;
  struct ReadyCallback {
    const void* owner;
    std::function<void()> fn;
  };
  std::vector<ReadyCallback> readyCallbacks_;
  // Pacing: levels finished since the last interstitial shown (none shown yet: any number), and
  // the game time it showed at.
  int levelsSinceInterstitial_ = 1 << 20;
  std::optional<double> lastInterstitialAt_;
};

struct Logger {
  static void EnableLog(engine::World& w, bool on);
};

// Makes the kept services object (GameApplication, TrackingManager, CrossPromo, DeviceInfo) if
// the world has none, with the platform's bridge to install. The app calls it before the first
// scene and after a restart.
void ensureServices(engine::World& w, BridgeInstaller installBridge);

}  // namespace game
