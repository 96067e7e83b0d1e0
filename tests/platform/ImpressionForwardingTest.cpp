// What one impression report becomes: tracking records through the forwarder, format notices
// through the classifiers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cwctype>
#include <locale>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "WrapperFixture.h"
#include "platform/BuildSettings.h"
#include "platform/ImpressionForwarding.h"

namespace game {
namespace {

using testing::WrapperWorld;

// Feeds impression reports through the simulated mediation and checks the two things made from
// them. After Tracking_EnableSendingAdImpressionData, a report becomes a TrackingImpressionEvent
// in the sink, filled from the report, the ad unit and the device. Callbacks from
// Ads_RegisterOnImpressionTrackedEvent instead get the unit and the format found by looking it up
// in the ad unit lists. The two paths are independent, so a unit in no list still sends its
// record. The sample built here gives the tests a filled-in report, in which they change single
// fields.
mediation::ImpressionData sampleImpression() {
  mediation::ImpressionData d;
  d.appVersion = "1.4.2";
  d.adUnitId = "ignored-by-the-forwarder";
  d.adUnitName = "Level End Interstitial";
  d.adUnitFormat = "Interstitial";
  d.impressionId = "imp-1";
  d.currency = "USD";
  d.publisherRevenue = 0.0125;
  d.adGroupId = "grp-9";
  d.adGroupName = "Tier A";
  d.adGroupType = "network";
  d.adGroupPriority = 3;
  d.country = "GB";
  d.precision = "Estimated_By_Network";
  d.networkName = "Sim Video";
  d.networkPlacementId = "Placement-X1";
  d.jsonRepresentation = "{}";
  return d;
}

TEST(ImpressionForwarding, RecordTakesTheImpressionAndDeviceFields) {
  WrapperWorld w;
  w.wrapper.Tracking_EnableSendingAdImpressionData();
  const std::string unit(build_settings::kInterstitialAdUnit);
  w.mediation.reportImpression(unit, sampleImpression());

  ASSERT_EQ(w.sink.sent.size(), 1u);
  // The record's unit is the one passed to reportImpression, not the sample's adUnitId, and the
  // country comes out as gb from GB while the network name and precision keep their case.
  const TrackingImpressionEvent expected(
      unit, "Level End Interstitial", "Interstitial", "USD", 0.0125, "Sim Video", "Placement-X1", 3,
      "gb", "Estimated_By_Network", 1, "", 1700000000123.0, "38400000-8cf0-11bd-b23e-10b96e40000d",
      "", "device-user-17", "sirads", "android", "org.sayitright.game");
  EXPECT_EQ(w.sink.sent[0], expected);
}

// Absent values and the country's case; everything else passes unchanged, case included.
TEST(ImpressionForwarding, EdgeCasesOfOneRecord) {
  struct Row {
    const char* what;
    // nullopt stands for a value the report does not have: revenue then becomes 0.0 and priority
    // -1, so that a missing priority stays apart from a real 0.
    std::optional<double> revenue;
    std::optional<std::int32_t> priority;
    std::string country;
    double wantRevenue;
    std::int32_t wantPriority;
    std::string wantCountry;
  };
  const std::vector<Row> rows = {
      {"no revenue", std::nullopt, 4, "US", 0.0, 4, "us"},
      {"no priority", 0.5, std::nullopt, "GB", 0.5, -1, "gb"},
      {"neither", std::nullopt, std::nullopt, "DE", 0.0, -1, "de"},
      {"zero priority is kept", 0.001, 0, "JP", 0.001, 0, "jp"},
      // A network that reports no country: sent as an empty text.
      {"no country", 0.25, 1, "", 0.25, 1, ""},
      {"already lower case", 0.25, 1, "tr", 0.25, 1, "tr"},
      {"only ASCII letters change", 0.25, 1, "Xk-1\xC3\x84", 0.25, 1, "xk-1\xC3\x84"},
  };
  testing::FixedDevice device;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mediation::ImpressionData d = sampleImpression();
    d.publisherRevenue = row.revenue;
    d.adGroupPriority = row.priority;
    d.country = row.country;
    const TrackingImpressionEvent e = makeTrackingImpression("unit", d, device);
    EXPECT_EQ(e.revenue, row.wantRevenue);
    EXPECT_EQ(e.adgroupPriority, row.wantPriority);
    EXPECT_EQ(e.country, row.wantCountry);
    EXPECT_EQ(e.impressions, 1);
    EXPECT_EQ(e.date, "");
    EXPECT_EQ(e.advertisingIdType, "");
    EXPECT_EQ(e.precision, "Estimated_By_Network");
    EXPECT_EQ(e.adUnitName, "Level End Interstitial");
  }
}

// A Turkish culture, from the machine or from the build tree.
std::optional<std::locale> turkishLocale() {
#if defined(__SANITIZE_ADDRESS__)
  // glibc keeps the LOCPATH list it reads; that is not ours to free.
  __lsan::ScopedDisabler glibcKeepsItsLocalePath;
#endif
  // The locale constructor throws runtime_error for a name the system does not have, so a failure
  // just moves on to the next spelling.
  for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8"}) {
    try {
      return std::locale(name);
    } catch (const std::runtime_error&) {
    }
  }
#ifdef SIR_TEST_LOCALES
  // Tried only after the system's own locales, because it replaces LOCPATH for the whole process
  // and so changes where glibc looks from then on.
  setenv("LOCPATH", SIR_TEST_LOCALES, 1);
  try {
    return std::locale("tr_TR.UTF-8");
  } catch (const std::runtime_error&) {
  }
#endif
  return std::nullopt;
}

// Under a Turkish culture, culture-aware lower-casing turns "IN" into a dotless "ın"; country
// codes must come out as "in" whatever the device's culture.
TEST(ImpressionForwarding, CountryIgnoresATurkishCulture) {
  const std::optional<std::locale> found = turkishLocale();
  if (!found) GTEST_SKIP() << "no tr_TR.UTF-8 locale on this machine";
  const std::locale& turkish = *found;

  const std::locale previous = std::locale::global(turkish);
  // The culture rule really is different here, or this test would prove nothing.
  EXPECT_EQ(std::use_facet<std::ctype<wchar_t>>(std::locale()).tolower(L'I'), L'\u0131');

  // The wrapper is made and the report sent with the Turkish locale already global, so a
  // culture-aware conversion at either point would show up in the record.
  WrapperWorld w;
  w.wrapper.Tracking_EnableSendingAdImpressionData();
  mediation::ImpressionData d = sampleImpression();
  d.country = "IN";
  w.mediation.reportImpression("unit", d);
  // Put back before the ASSERT, which returns from the test on failure and would otherwise leave
  // the tests that follow under the Turkish locale.
  std::locale::global(previous);

  ASSERT_EQ(w.sink.sent.size(), 1u);
  EXPECT_EQ(w.sink.sent[0].country, "in");
}

TEST(ImpressionForwarding, EachEnableAddsOneRecordPerImpression) {
  WrapperWorld w;
  w.mediation.reportImpression("unit", sampleImpression());
  EXPECT_TRUE(w.sink.sent.empty()) << "nothing is forwarded before the first enable";

  w.wrapper.Tracking_EnableSendingAdImpressionData();
  w.wrapper.Tracking_EnableSendingAdImpressionData();
  w.mediation.reportImpression("unit", sampleImpression());
  // Each enable adds another forwarder rather than replacing the first: one report gives 2
  // records, and the second report brings the total to 4.
  EXPECT_EQ(w.sink.sent.size(), 2u);
  w.mediation.reportImpression("other", sampleImpression());
  EXPECT_EQ(w.sink.sent.size(), 4u);
}

TEST(ImpressionClassification, FormatsByAdUnitList) {
  WrapperWorld w;
  std::vector<std::pair<std::string, std::string>> heard;
  w.wrapper.Ads_RegisterOnImpressionTrackedEvent(
      [&](std::string unit, std::string format) { heard.emplace_back(unit, format); });
  w.wrapper.Tracking_EnableSendingAdImpressionData();

  const std::string banner(build_settings::kBannerAdUnit);
  const std::string interstitial(build_settings::kInterstitialAdUnit);
  const std::string rewarded(build_settings::kRewardedVideoAdUnit);
  std::string upper = banner;
  // toupper is undefined for negative values other than EOF, and char may be signed, hence the
  // cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::pair<std::string, std::string>> rows = {
      {banner, "Banner"},
      {interstitial, "Interstitial"},
      {rewarded, "RewardedVideo"},
      {"0123456789abcdef0123456789abcdef", "Unknown"},
      {upper, "Unknown"},  // ids compare case-sensitively
      {"", "Unknown"},
  };
  for (const auto& [unit, format] : rows) w.mediation.reportImpression(unit, sampleImpression());

  // The unit reaches the callback exactly as reported, so the input pairs serve as the expected
  // output too, order included.
  EXPECT_EQ(heard, rows);
  // An unknown unit still sends its tracking record.
  EXPECT_EQ(w.sink.sent.size(), rows.size());
}

TEST(ImpressionClassification, ClassifiersRunInRegistrationOrder) {
  WrapperWorld w;
  std::vector<std::string> calls;
  w.wrapper.Ads_RegisterOnImpressionTrackedEvent(
      [&](std::string, std::string format) { calls.push_back("first " + format); });
  w.wrapper.Ads_RegisterOnImpressionTrackedEvent(
      [&](std::string, std::string format) { calls.push_back("second " + format); });
  // The callbacks run inside reportImpression, so calls can be read directly after it.
  w.mediation.reportImpression(std::string(build_settings::kRewardedVideoAdUnit),
                               sampleImpression());
  EXPECT_EQ(calls, (std::vector<std::string>{"first RewardedVideo", "second RewardedVideo"}));
}

// A classifier searches the whole list, not only the element requests use.
TEST(ImpressionClassification, SearchesWholeLists) {
  // b1 is in two lists to show that the tie goes to the banner list. It and r1 sit second in their
  // lists, so a search of first elements alone would miss them.
  const AdUnitLists lists{{"b0", "b1"}, {"i0", "b1"}, {"r0", "r1"}};
  EXPECT_EQ(classifyAdUnit(lists, "b1"), "Banner");  // banner list is tried first
  EXPECT_EQ(classifyAdUnit(lists, "r1"), "RewardedVideo");
  EXPECT_EQ(classifyAdUnit(lists, "i0"), "Interstitial");
}

}  // namespace
}  // namespace game
