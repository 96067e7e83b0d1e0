// The focus ring: screen order, arrows by direction, and only what a finger could tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override { register_engine_types(rt.registry); }
  World& w() { return *rt.world; }
  // A 100x100 button centred at (x, y) on the canvas, created in tree order (later on top).
  Object* button(const std::string& name, float x, float y, Object* parent = nullptr) {
    Object* o = w().createObject(name, parent);
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.offset = {x, y};
    o->add<Image>();
    o->add<Button>();
    return o;
  }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    for (Object* o : FocusRing::candidates(w(), rt.canvas)) names.push_back(o->name());
    return names;
  }
  std::string step(FocusRing::Move how) {
    Object* o = ring.move(w(), rt.canvas, how);
    return o ? o->name() : "none";
  }
  Runtime rt{SIR_TEST_DIR "/engine/data"};
  FocusRing ring;
};

TEST_F(FocusTest, OrderFollowsRowsThenLeftToRightWhateverTheTreeOrder) {
  button("BottomRight", 800, 1500);
  button("Top", 540, 200);
  button("BottomLeft", 200, 1520);  // a little lower, still the same row
  button("Middle", 540, 900);
  EXPECT_EQ(order(), (std::vector<std::string>{"Top", "Middle", "BottomLeft", "BottomRight"}));
  // Tab wraps at the end, Shift+Tab from nothing starts at the last.
  EXPECT_EQ(step(FocusRing::Move::Previous), "BottomRight");
  EXPECT_EQ(step(FocusRing::Move::Next), "Top");
  EXPECT_EQ(step(FocusRing::Move::Previous), "BottomRight");
  EXPECT_EQ(step(FocusRing::Move::Left), "BottomLeft");
  EXPECT_EQ(step(FocusRing::Move::Left), "BottomLeft");  // the edge keeps it
  EXPECT_EQ(step(FocusRing::Move::Up), "Middle");
  EXPECT_EQ(step(FocusRing::Move::Up), "Top");
}

TEST_F(FocusTest, OnlyButtonsAFingerCouldTapTakeFocus) {
  button("Behind", 540, 900);
  button("Off", 540, 300)->get<Button>()->interactable = false;
  button("Hidden", 200, 300)->setActive(false);
  Object* faded = button("Faded", 800, 300);
  faded->add<CanvasGroup>()->alpha = 0;
  EXPECT_EQ(order(), std::vector<std::string>{"Behind"});
  EXPECT_EQ(step(FocusRing::Move::Next), "Behind");

  // A panel in front covers the button behind: focus stays inside the panel.
  Object* panel = w().createObject("Panel");
  panel->rect.anchorMin = {0, 0};
  panel->rect.anchorMax = {1, 1};
  panel->rect.size = {0, 0};
  panel->add<Image>();
  button("Close", 540, 1200, panel);
  EXPECT_EQ(order(), std::vector<std::string>{"Close"});
  EXPECT_EQ(ring.current(w(), rt.canvas), nullptr);  // the old focus is covered
  EXPECT_EQ(step(FocusRing::Move::Down), "Close");

  panel->setActive(false);
  EXPECT_EQ(step(FocusRing::Move::Next), "Behind");
  w().clear();
  EXPECT_EQ(step(FocusRing::Move::Next), "none");
}

}  // namespace
