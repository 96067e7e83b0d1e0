#include "level/LevelTable.h"

#include <array>

namespace game {

namespace {

constexpr Voice M = Voice::Man, G = Voice::Girl, X = Voice::None;

// Columns: n | FillAmount rightStep rightIsFillAmount FillMinus K disableWait failedAfter |
//          questionVoice girlTalks replyVoice manTalks reactRight reactWrong happy sad |
//          angry hearts dotsLog girlIdleAtEnd ffLog fbiLog eventWithNumber shoot silent ownTitles
constexpr std::array<LevelRow, kLevelCount> kRows = {{
    {1, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 4.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, true, false, false, false, false, false, false, false, false, true},
    {2, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, true, true, true, false, false, false, false, false, false, false},
    {3, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, G, 2, 2, 1.5, 1.5, 2, true, false, false, false, false, false, false, false, false, false},
    {4, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, M, 2.5, M, 3, 1.5, 1.5, 1.5, 1.5, false, false, false, true, false, true, false, false, false, false},
    {5, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {6, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, G, 2, M, 3, 2, 2, 1.3, 1.3, false, false, false, true, false, false, false, false, false, false},
    {7, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 4.0, G, 2, M, 2, 1.5, 2, 2.5, 2, false, false, false, true, false, false, false, false, false, false},
    {8, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {9, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {10, 50.0f, 50.0f, false, 50.0f, 0, 4.5, 3.5, G, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {11, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {12, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, G, 2.5, M, 3, 1.5, 1.5, 1.5, 1.5, false, false, false, true, true, false, false, false, false, false},
    {13, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 2, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {14, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, false, false, false, false, false, false, false, false, false, false},
    {15, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {16, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {17, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {18, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {19, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {20, 20.0f, 8.0f, false, 20.0f, 9, 4.5, 3.5, M, 2, M, 2, 2, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {21, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {22, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {23, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {24, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 2.5, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {25, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, G, 2.5, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {26, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, G, 2.5, M, 2, 1.5, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {27, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {28, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 2, G, 2, 2, 1.5, 1.8, 2, false, false, false, false, false, false, true, false, false, false},
    {29, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, true, false, false, false},
    {30, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {31, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, false, false, true, false, false, false, false, false, false, false},
    {32, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {33, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 2.5, M, 2, 1.5, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {34, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {35, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {36, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, true, false, false},
    {37, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 3.5, X, 2.5, X, 2, 2, 1.5, 1, 1, false, false, false, false, false, false, false, false, true, false},
    {38, 50.0f, 50.0f, false, 50.0f, 0, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {39, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
}};

}  // namespace

const LevelRow* levelRow(int n) {
  if (n < 1 || n > kLevelCount) return nullptr;
  return &kRows[static_cast<std::size_t>(n - 1)];
}

}  // namespace game
