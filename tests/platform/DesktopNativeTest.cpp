// The desktop's native services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DesktopNative.h"

namespace game {
namespace {

// Records what DesktopNative writes to its clipboard and toast sinks, one recorder serving as
// both. Sharing on the desktop means copying the text, with the link on a new line, and showing a
// fixed message; files, subject and chooser play no part. The country code is cut from the locale
// given at construction, and the last table checks regionOfLocale on its own.
struct Recorder : Clipboard, ToastSink {
  void setText(const std::string& text) override { clipboard.push_back(text); }
  void showToast(const std::string& message) override { toasts.push_back(message); }
  std::vector<std::string> clipboard;
  std::vector<std::string> toasts;
};

TEST(DesktopNative, ShareCopiesTheTextAndSaysSo) {
  Recorder r;
  DesktopNative native(r, r, "en-GB");
  native.ShareMultiple("Can you answer this?", std::vector<std::string>{"/tmp/shot.png"},
                       "https://example.org/q/12", "Say It Right", "text/plain", true, "Share via");
  native.Share("Just text", "/tmp/a.png", "", "", "text/plain", false, "");
  // The text already contains the link, so it is not added a second time; the empty link in the
  // call before adds no newline either.
  native.ShareMultiple("Link https://example.org/x inside", std::nullopt, "https://example.org/x",
                       "", "text/plain", false, "");
  EXPECT_EQ(r.clipboard,
            (std::vector<std::string>{"Can you answer this?\nhttps://example.org/q/12", "Just text",
                                      "Link https://example.org/x inside"}));
  EXPECT_EQ(r.toasts, std::vector<std::string>(3, DesktopNative::kCopiedMessage));
}

TEST(DesktopNative, ToastsAndFixedAnswers) {
  Recorder r;
  DesktopNative native(r, r, "tr-TR");
  native.ShowToast("Saved");
  EXPECT_EQ(r.toasts, std::vector<std::string>{"Saved"});
  EXPECT_FALSE(native.IsAppInstalled("org.example.chat"));
  EXPECT_FALSE(native.IsOtherAudioSourcesPlaying());
  EXPECT_EQ(native.GetCountryCode(), "TR");
  native.GenerateHapticFeedback(UIFeedbackType::Success);  // no haptics on a desktop
  native.ShowReview();
  EXPECT_TRUE(r.clipboard.empty());
}

TEST(DesktopNative, RegionOfLocale) {
  // The region comes out upper-cased: pt-br gives BR. A four-letter script such as Hans is passed
  // over, so zh-Hans-CN gives CN and zh-Hant gives nothing. An encoding after a dot or a modifier
  // after @ is ignored, and three digits such as 419 count as a region.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"tr-TR", "TR"},
      {"en_GB.UTF-8", "GB"},
      {"pt-br", "BR"},
      {"zh-Hans-CN", "CN"},
      {"es-419", "419"},
      {"de", ""},
      {"C", ""},
      {"", ""},
      {"sr_RS@latin", "RS"},
      {"en-US-posix", "US"},
      {"zh-Hant", ""},
      {"x-TR", "TR"},
  };
  for (const auto& [locale, region] : rows) EXPECT_EQ(regionOfLocale(locale), region) << locale;
}

}  // namespace
}  // namespace game
