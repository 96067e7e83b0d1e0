#pragma once
// The native services on Android, all through the engine's Java bridge: a send intent for
// sharing, the launch-intent check for installed apps, the country from the publisher's Java
// SDK, and toasts on the UI thread. Haptics, the review prompt and the other-audio check have
// no effect here.
//
// Thread use: the toast's second half runs on the Android UI thread. It shares with the engine
// thread only the cached Java objects and the queue of toast messages, each behind its own lock.
// The bridge and the log must outlive this object; it lives for the whole run.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/JavaBridge.h"
#include "services/sdk/BrindleNativeBase.h"

namespace game {

class BrindleNativeAndroid : public BrindleNativeBase {
 public:
  static constexpr const char* kPublisherSdkClass = "co.brindle.brindlesdk.AndroidSDK";

  BrindleNativeAndroid(engine::JavaBridge& bridge, engine::Log& log);
  ~BrindleNativeAndroid() override;

  // The cached Java objects, filled on first use and kept (global references owned by this
  // object: do not release them).
  engine::JavaRef GetActivity();
  engine::JavaRef GetAppContext();
  engine::JavaRef GetNative();

  void ShareMultiple(const std::string& body,
                     const std::optional<std::vector<std::string>>& filePaths,
                     const std::string& url, const std::string& subject,
                     const std::string& mimeType, bool chooser,
                     const std::string& chooserText) override;
  void GenerateHapticFeedback(UIFeedbackType type) override {}
  bool IsAppInstalled(const std::string& bundleID) override;
  std::string GetCountryCode() override;
  bool IsOtherAudioSourcesPlaying() override { return false; }
  // Returns at once; the toast shows when the UI thread gets to it.
  void ShowToast(const std::string& message) override;
  void ShowReview() override {}

 private:
  struct CachedObject {
    std::mutex lock;
    engine::JavaRef ref;
  };

  void ShareAndroid(const std::string& body, const std::string& subject, const std::string& url,
                    const std::optional<std::vector<std::string>>& filePaths,
                    const std::string& mimeType, bool chooser, const std::string& chooserText);
  void attachStream(const engine::JavaRef& intentClass, const engine::JavaRef& intent,
                    const std::string& url,
                    const std::optional<std::vector<std::string>>& filePaths);
  void ShowToastOnUiThread(const std::string& toastString);
  // The UI-thread half: shows the oldest message waiting.
  void ShowToast();

  template <typename Make>
  engine::JavaRef cached(CachedObject& slot, Make make);
  // Drops the JavaValue result of a setter-style call, releasing the object it returned.
  void discard(const engine::JavaValue& result);

  engine::JavaBridge& bridge_;
  engine::Log& log_;
  CachedObject activity;
  CachedObject appContext;
  CachedObject sdkInstance;

  // Each ShowToast(message) queues its message; each UI-thread run takes one, so two toasts
  // asked for before the UI thread runs still show their own texts.
  std::mutex messageLock_;
  std::deque<std::string> toastMessages;
  std::mutex toastLock_;
  engine::JavaRef toast;  // made by the first toast, reused by every later one
};

}  // namespace game
