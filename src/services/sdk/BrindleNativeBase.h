#pragma once
// The publisher SDK's bridge to the operating system. The app supplies one object derived from
// it (BrindleNativeAndroid on Android, DesktopNative on the desktop). Declaration order is the
// slot order the SDK was built against. Every operation does nothing by default.
#include <optional>
#include <string>
#include <vector>

namespace game {

enum class UIFeedbackType {
  Selection,
  ImpactLight,
  ImpactMedium,
  ImpactHeavy,
  Success,
  Warning,
  Error
};

class BrindleNativeBase {
 public:
  BrindleNativeBase() = default;
  virtual ~BrindleNativeBase() = default;
  BrindleNativeBase(const BrindleNativeBase&) = delete;
  BrindleNativeBase& operator=(const BrindleNativeBase&) = delete;

  // filePaths: no value means no file list at all, which is not the same as an empty one.
  virtual void ShareMultiple(const std::string& body,
                             const std::optional<std::vector<std::string>>& filePaths,
                             const std::string& url, const std::string& subject,
                             const std::string& mimeType, bool chooser,
                             const std::string& chooserText) {}
  virtual void GenerateHapticFeedback(UIFeedbackType type) {}
  virtual bool IsAppInstalled(const std::string& bundleID) { return false; }
  virtual std::string GetCountryCode() { return ""; }
  virtual std::string GetAdvertisingIdentifier() { return ""; }
  virtual bool IsAdvertisingTrackingEnabled() { return false; }
  virtual bool IsOtherAudioSourcesPlaying() { return false; }
  virtual void ShowToast(const std::string& message) {}
  virtual void ShowReview() {}

  // One file: shared as a list of one.
  void Share(const std::string& body, const std::string& filePath, const std::string& url,
             const std::string& subject, const std::string& mimeType, bool chooser,
             const std::string& chooserText) {
    ShareMultiple(body, std::vector<std::string>{filePath}, url, subject, mimeType, chooser,
                  chooserText);
  }
};

}  // namespace game
