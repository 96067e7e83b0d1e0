// The engine's random source and clock: the numbers one seed gives are pinned, so a change of
// generator, distribution or standard library that would make a seeded run play differently
// fails here first; the clock stamps game time headless and the real time in a window.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Runtime.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(Random, OneSeedGivesTheseNumbersEverywhere) {
  Random standard;  // the generator's own check: its 10,000th number from the default seed
  for (int i = 0; i < 9999; ++i) standard.next();
  EXPECT_EQ(standard.next(), 9981545732273789042u);

  Random r(7);
  EXPECT_EQ(r.next(), 13915952638675311015u);
  EXPECT_EQ(r.next(), 17511516338625233250u);
  std::vector<std::uint32_t> dice;
  for (int i = 0; i < 6; ++i) dice.push_back(r.below(6));
  EXPECT_EQ(dice, (std::vector<std::uint32_t>{0, 5, 0, 0, 4, 5}));
  EXPECT_EQ(r.below(1ull << 32), 1104485495u);
  std::vector<int> ints;
  for (int i = 0; i < 5; ++i) ints.push_back(r.range(-3, 4));
  EXPECT_EQ(ints, (std::vector<int>{2, 2, 1, -1, -1}));
  EXPECT_EQ(r.range(INT_MIN, INT_MAX), 1426652295);
  EXPECT_EQ(r.range(-1.0f, 0.5f), -0.543992281f);
  EXPECT_EQ(r.range(-1.0f, 0.5f), 0.492892772f);
  EXPECT_EQ(r.range(-1.0f, 0.5f), 0.490479141f);
  EXPECT_EQ(r.uniform(0.004, 0.02), 0.017864680174961619);
  EXPECT_EQ(r.uniform(0.004, 0.02), 0.008281781814688912);
  EXPECT_EQ(r.uniform(0.004, 0.02), 0.013928985209165631);
  EXPECT_EQ(r.value(), 0.292319477f);
}

TEST(Random, DrawsStayInTheirRangesAndCoverThem) {
  Random r(11);
  std::map<int, int> seen;
  for (int i = 0; i < 60000; ++i) ++seen[r.range(-2, 4)];
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.begin()->first, -2);
  EXPECT_EQ(seen.rbegin()->first, 3);
  for (auto [value, count] : seen) EXPECT_NEAR(count, 10000, 500) << value;  // about 5 sigma
  for (int i = 0; i < 1000; ++i) {
    const float f = r.range(0.2f, 0.5f);
    EXPECT_TRUE(f >= 0.2f && f <= 0.5f) << f;
    const double d = r.uniform(-1.0, 1.0);
    EXPECT_TRUE(d >= -1.0 && d < 1.0) << d;
  }
  // An empty range gives its lower end and draws nothing; a range of one value still draws.
  Random a(3), b(3);
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(2.0f, 1.0f), 2.0f);
  EXPECT_EQ(a.next(), b.next());
  EXPECT_EQ(a.range(9, 10), 9);
  b.next();
  EXPECT_EQ(a.next(), b.next());
}

// A generator, a standard distribution or a clock read anywhere else in the game's code would make
// a seeded run differ from one run, machine or library to the next.
TEST(Random, TheGameDrawsAndReadsTimeOnlyThroughTheEngine) {
  namespace fs = std::filesystem;
  const std::map<std::string, std::vector<std::string>> allowed = {
      {"engine/core/Random.h", {"std::mt19937_64"}},
      {"engine/core/Clock.cpp", {"system_clock", "steady_clock"}},  // steady: how long a report's line took
      {"engine/store/PreferenceStore.cpp", {"std::time("}},  // the date in a damaged file's name
  };
  const char* banned[] = {"std::mt19937", "minstd_rand", "random_device", "_distribution<", "rand(",
                          "system_clock", "steady_clock", "high_resolution_clock", "std::time(", "gettimeofday",
                          "clock_gettime"};
  const fs::path src = fs::path(SIR_TEST_DIR).parent_path() / "src";
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inl")) continue;
    ++files;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const auto comment = line.find("//");
      const std::string code = line.substr(0, comment);
      for (const char* word : banned) {
        if (code.find(word) == std::string::npos) continue;
        const auto it = allowed.find(rel);
        const bool ok = it != allowed.end() &&
                        std::any_of(it->second.begin(), it->second.end(), [&](const std::string& a) { return code.find(a) != std::string::npos; });
        EXPECT_TRUE(ok) << "src/" << rel << ":" << n << " uses " << word << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 100);
}

TEST(Clock, StampsGameTimeHeadlessAndTheRealTimeInAWindow) {
  Clock clock;
  struct Case {
    double gameTime;
    std::int64_t ms;
  } cases[] = {{0.0, 0}, {1.0 / 60.0, 17}, {4.517, 4517}, {0.0005, 1}, {3600.0, 3'600'000}};
  for (const Case& c : cases) EXPECT_EQ(clock.unixMillis(c.gameTime), Clock::kGameEpochMs + c.ms) << c.gameTime;

  clock.setSource(Clock::Source::Real);
  using namespace std::chrono;
  const auto now = [] { return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count(); };
  const std::int64_t before = now();
  const std::int64_t stamp = clock.unixMillis(0.0);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, now());
}

TEST(Clock, TheWorldStampsByItsFrames) {
  Runtime rt(SIR_TEST_DIR "/engine/data");
  World& w = *rt.world;
  EXPECT_EQ(w.timeStampMs(), Clock::kGameEpochMs);
  for (int i = 0; i < 30; ++i) w.frame();  // game time is now frame 30's, 0.5 s
  EXPECT_EQ(w.timeStampMs(), Clock::kGameEpochMs + 500);
  rt.resetWorld();  // a restart: game time, and so the stamps, start again
  EXPECT_EQ(rt.world->timeStampMs(), Clock::kGameEpochMs);
}

}  // namespace
