// The accessibility choices reach the engine's drawing and animation at the first look after
// they change, however they were stored, and a look with no change reads nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/store/PreferenceStore.h"
#include "game/Accessibility.h"
#include "game/Keys.h"

namespace {

namespace keys = game::keys;

TEST(PresentationFollower, AppliesEachStoreChangeAtItsNextLook) {
  engine::Runtime rt{SIR_TEST_DIR "/engine/data"};
  engine::World& w = *rt.world;
  engine::PreferenceStore store(rt.log), other(rt.log);
  store.openInMemory();
  other.openInMemory();
  other.setInt(keys::A11yHighContrast, 1);
  w.setService<engine::PreferenceStore>(&store);
  rt.presentation.textScale = 2;  // not what the store says: the first look puts it right

  struct Step {
    const char* what;
    std::function<void()> change;
    float textScale;
    bool reducedMotion, highContrast;
  };
  const std::vector<Step> steps = {
      {"the first look", [] {}, 1, false, false},
      {"a text size set", [&] { store.setInt(keys::A11yTextSize, 150); }, 1.5f, false, false},
      {"reduced motion set", [&] { store.setInt(keys::A11yReducedMotion, 1); }, 1.5f, true, false},
      {"the text size removed", [&] { store.remove(keys::A11yTextSize); }, 1, true, false},
      {"another store in its place", [&] { w.setService<engine::PreferenceStore>(&other); }, 1, false, true},
  };
  game::PresentationFollower follow;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    follow(w);
    EXPECT_FLOAT_EQ(rt.presentation.textScale, s.textScale);
    EXPECT_EQ(rt.presentation.reducedMotion, s.reducedMotion);
    EXPECT_EQ(rt.presentation.highContrast, s.highContrast);
  }
}

}  // namespace
