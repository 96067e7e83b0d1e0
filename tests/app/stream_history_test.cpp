// What `expect seen`, `unseen` and `count` see, from the driver's distinct-line history.
#include <gtest/gtest.h>

#include "app/StreamHistory.h"

namespace {

TEST(StreamHistory, SeenLooksAtEverythingCountAndFirstOnlySinceTheMark) {
  app::StreamHistory h;
  h.add("sound tap");
  h.add("scene Level1");
  h.add("sound tap");
  EXPECT_TRUE(h.seen("tap"));
  EXPECT_FALSE(h.seen("Level2"));
  EXPECT_EQ(h.countSinceMark("sound tap"), 2u);
  EXPECT_EQ(h.countSinceMark(""), 3u);  // every line contains the empty text

  h.mark();
  EXPECT_TRUE(h.seen("sound tap")) << "seen reaches before the mark";
  EXPECT_EQ(h.countSinceMark("sound"), 0u);
  EXPECT_EQ(h.firstSinceMark("sound"), nullptr);

  // A line from before the mark comes again after a newer one: its place is its first in the window.
  h.add("sound level_clear");
  h.add("sound tap");
  h.add("sound tap");
  EXPECT_EQ(h.countSinceMark("sound"), 3u);
  EXPECT_EQ(h.countSinceMark("tap"), 2u);
  ASSERT_NE(h.firstSinceMark("sound"), nullptr);
  EXPECT_EQ(*h.firstSinceMark("sound"), "sound level_clear");
  EXPECT_EQ(*h.firstSinceMark("tap"), "sound tap");
}

TEST(StreamHistory, RepeatedLinesAreKeptOnce) {
  app::StreamHistory h;
  for (int i = 0; i < 100000; ++i) {
    if (i % 1000 == 0) h.mark();
    h.add("trigger Camera/Girl Idle set");
    h.add("sound voice_girl_" + std::to_string(i % 5));
  }
  EXPECT_EQ(h.distinctLines(), 6u);
  EXPECT_EQ(h.countSinceMark("trigger"), 1000u);
}

// Lines that never repeat (an impression and its revenue) are bounded as well: the texts printed
// longest ago go first, never one of the recent lines, and what keeps coming stays.
TEST(StreamHistory, LinesThatNeverRepeatAreBounded) {
  app::StreamHistory h;
  h.add("scene Level1", "@0.000 ");
  const std::size_t lines = 4 * app::StreamHistory::kRecentStamped;
  for (std::size_t i = 0; i < lines; ++i) {
    h.add("impression revenue=" + std::to_string(i), "@1.000 ");
    if (i % 100 == 0) h.add("sound tap", "@1.000 ");
  }
  EXPECT_LE(h.distinctLines(), app::StreamHistory::kMaxDistinct + app::StreamHistory::kRecentStamped);
  EXPECT_FALSE(h.seen("scene Level1")) << "printed once, long ago";
  EXPECT_TRUE(h.seen("sound tap"));
  EXPECT_TRUE(h.seen("revenue=" + std::to_string(lines - app::StreamHistory::kRecentStamped / 2)));
  EXPECT_TRUE(h.seen("@1.000 impression revenue=" + std::to_string(lines - 1)));
  EXPECT_EQ(h.countSinceMark("sound tap"), (lines + 99) / 100);
  ASSERT_NE(h.firstSinceMark("revenue="), nullptr);
  EXPECT_EQ(h.firstSinceMark("revenue=")->rfind("@1.000 impression revenue=", 0), 0u) << "as printed";
}

}  // namespace
