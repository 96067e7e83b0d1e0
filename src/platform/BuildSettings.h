#pragma once
// Advertising settings of this build: SDK keys, ad unit ids and the banner slot. A store build
// replaces these values with the ones of its accounts; their forms are checked by the tests.
#include <string_view>

#include "services/sdk/MediationSdk.h"

namespace game::build_settings {

// Install-attribution API key: 32 upper-case letters and digits.
inline constexpr std::string_view kAttributionApiKey = "K96MYAR6OS9KQ5AQ3QSC5PWQI8JFQT7S";
// Ad-revenue tracking app key: a lower-case hyphenated UUID.
inline constexpr std::string_view kAdRevenueAppKey = "8d190709-722c-4cf5-a354-4e101501cf4c";
// Ad unit ids: 32 lower-case hex digits each, all different.
inline constexpr std::string_view kBannerAdUnit = "5032ec06fefb79de705c281613744c72";
inline constexpr std::string_view kInterstitialAdUnit = "753347d9a32c5306fd3f243b42d63b5a";
inline constexpr std::string_view kRewardedVideoAdUnit = "fdb62e5a79d30a3df27d07d9f7b1b8ae";

inline constexpr mediation::AdPosition kBannerPosition = mediation::AdPosition::BottomCenter;
inline constexpr mediation::BannerSize kBannerSize{320, 50};

// The fixed lower-case name of the mediation SDK in impression records.
inline constexpr std::string_view kMediationName = "sirads";
// The platform named in impression records.
inline constexpr std::string_view kImpressionPlatform = "android";

}  // namespace game::build_settings
