#pragma once
// The desktop's native services: sharing copies the text to the clipboard and says so in a toast,
// no other app is ever "installed", the country comes from the device culture, and toasts go to
// whatever shows them (the window's toast layer, the driver's "toast" line).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/sdk/BrindleNativeBase.h"

namespace game {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const std::string& text) = 0;
};

class ToastSink {
 public:
  virtual ~ToastSink() = default;
  virtual void showToast(const std::string& message) = 0;
};

// The region of a culture name: "tr-TR", "en_GB.UTF-8", "zh-Hans-CN" and "es-419" give "TR",
// "GB", "CN" and "419"; a name without one ("de", "C") gives "".
std::string regionOfLocale(std::string_view localeName);

class DesktopNative : public BrindleNativeBase {
 public:
  static constexpr const char* kCopiedMessage = "Copied to clipboard";

  // The clipboard and the toast sink must outlive this object.
  DesktopNative(Clipboard& clipboard, ToastSink& toasts, std::string localeName)
      : clipboard_(clipboard), toasts_(toasts), localeName_(std::move(localeName)) {}

  // Copies the body, and the link on a line of its own when there is one; files stay behind.
  void ShareMultiple(const std::string& body,
                     const std::optional<std::vector<std::string>>& filePaths,
                     const std::string& url, const std::string& subject,
                     const std::string& mimeType, bool chooser,
                     const std::string& chooserText) override;
  bool IsAppInstalled(const std::string& bundleID) override { return false; }
  std::string GetCountryCode() override { return regionOfLocale(localeName_); }
  void ShowToast(const std::string& message) override { toasts_.showToast(message); }

 private:
  Clipboard& clipboard_;
  ToastSink& toasts_;
  std::string localeName_;
};

}  // namespace game
