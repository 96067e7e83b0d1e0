// The end scene after the last level: the couple at their wedding, moving, and the one thing to
// tap is the cross-promotion inside the card (the scene has no way out).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/data/Assets.h"
#include "engine/ui/Image.h"

using gametest::GameFixture;

namespace {

class EndSceneTest : public GameFixture {
 protected:
  std::string spriteOf(const std::string& path) { return find(path)->get<engine::Image>()->sprite->name; }
};

TEST_F(EndSceneTest, TheWeddingMovesAndOnlyTheMoreGamesButtonIsThere) {
  start("EndGame");
  frames(2);
  std::vector<std::string> missing, buttons;
  w().forEachObject([&](engine::Object& o) {
    if (auto* img = o.get<engine::Image>(); img && img->sprite && img->sprite->missing) missing.push_back(img->sprite->name);
    if (o.get<engine::Button>() && o.activeInTree()) buttons.push_back(o.path());
  });
  EXPECT_TRUE(missing.empty()) << missing.front();
  EXPECT_EQ(buttons, std::vector<std::string>{"Canvas/Card/More"});
  EXPECT_EQ(spriteOf("Canvas/Background"), "bg_wedding");

  // Over a few seconds each of them changes frame and the petals fall.
  std::vector<std::string> man{spriteOf("Canvas/Couple/Man")}, girl{spriteOf("Canvas/Couple/Girl")};
  const float petalY = find("Canvas/Petals/P1")->rect.offset.y;
  for (int i = 0; i < 12; ++i) {
    seconds(0.5);
    man.push_back(spriteOf("Canvas/Couple/Man"));
    girl.push_back(spriteOf("Canvas/Couple/Girl"));
  }
  EXPECT_NE(std::count(man.begin(), man.end(), "man_happy_wedding"), 0);
  EXPECT_NE(std::count(man.begin(), man.end(), "man_idle_wedding"), 0);
  EXPECT_NE(std::count(girl.begin(), girl.end(), "girl_happy_wedding"), 0);
  EXPECT_NE(std::count(girl.begin(), girl.end(), "girl_idle_wedding"), 0);
  EXPECT_NE(find("Canvas/Petals/P1")->rect.offset.y, petalY);
}

}  // namespace
