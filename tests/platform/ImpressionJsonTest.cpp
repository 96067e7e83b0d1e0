// The driver's impression reports: JSON to impression data.
#include <gtest/gtest.h>

#include "platform/sim/ImpressionJson.h"

namespace game::sim {
namespace {

// Turns JSON text into ImpressionData and checks both ways it can end. Known keys fill their
// fields, and the input text is kept whole in jsonRepresentation. A missing number, or a null
// revenue, stays nullopt, while a missing string is empty. Malformed text, unknown keys and values
// of the wrong type throw std::invalid_argument, whose message names the key where there is one.
TEST(ImpressionJson, ReadsKnownKeysAndLeavesAbsentOnesAbsent) {
  const std::string text =
      R"({"adUnitName":"End","currency":"USD","publisherRevenue":0.5,"country":"GB","adGroupPriority":2})";
  const mediation::ImpressionData d = impressionDataFromJson(text);
  EXPECT_EQ(d.adUnitName, "End");
  EXPECT_EQ(d.publisherRevenue, 0.5);
  EXPECT_EQ(d.adGroupPriority, 2);
  EXPECT_EQ(d.country, "GB");
  EXPECT_EQ(d.jsonRepresentation, text);

  const mediation::ImpressionData empty = impressionDataFromJson(R"({"publisherRevenue":null})");
  EXPECT_EQ(empty.publisherRevenue, std::nullopt);
  EXPECT_EQ(empty.adGroupPriority, std::nullopt);
  EXPECT_EQ(empty.country, "");
}

TEST(ImpressionJson, RefusesBadInputNamingTheKey) {
  // 1.5 fails for its fraction and 3000000000 for being above 2147483647, the largest signed
  // 32-bit value; both are refused, not rounded or wrapped.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {R"({"country":"GB")", "not valid JSON"},
      {R"(["GB"])", "expected a JSON object"},
      {R"({"revenue":1})", "key \"revenue\": unknown key"},
      {R"({"country":7})", "key \"country\": expected a string"},
      {R"({"publisherRevenue":"high"})", "key \"publisherRevenue\": expected a number"},
      {R"({"adGroupPriority":1.5})", "key \"adGroupPriority\": expected a 32-bit integer"},
      {R"({"adGroupPriority":3000000000})", "key \"adGroupPriority\": expected a 32-bit integer"},
  };
  for (const auto& [text, message] : rows) {
    SCOPED_TRACE(text);
    // Only std::invalid_argument is caught, so an exception of an unrelated type fails the test as
    // well.
    try {
      impressionDataFromJson(text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace game::sim
