// Once every picture and label has its texture, drawing a frame allocates nothing: the gallery,
// animating (the meter fills, the man talks), is drawn for a second with operator new counted.
#include <atomic>
#include <cstdlib>
#include <new>

#include "RenderFixture.h"

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
}  // namespace

// Counts while the test asks; otherwise the plain allocator. Every plain form is replaced so
// that each allocation is freed by its own family.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* counted(std::size_t n) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace
void* operator new(std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = counted(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;
using namespace render_test;

namespace {

class SteadyFrameTest : public RenderTest {
 protected:
  SteadyFrameTest() : RenderTest(SIR_DEFAULT_DATA_DIR) {}
};

TEST_F(SteadyFrameTest, DrawingAnUnchangedOrAnimatingTreeAllocatesNothing) {
  std::string error;
  ASSERT_TRUE(rt.scenes.loadBuild("gallery", error)) << error;
  ASSERT_TRUE(rt.world->loadSceneNow("Gallery"));
  for (int i = 0; i < 200; ++i) {  // past one whole cycle of both animations
    rt.world->frame();
    draw();
  }
  long total = 0;
  for (int i = 0; i < 60; ++i) {
    rt.world->frame();
    gAllocations = 0;
    gCounting = true;
    draw();
    gCounting = false;
    total += gAllocations;
  }
  EXPECT_EQ(total, 0);
}

// The frame itself, the gallery animating: its passes, the physics hook and the animators
// allocate nothing either (the hook list was copied at each phase, four allocations a frame).
TEST_F(SteadyFrameTest, AFrameOfAnAnimatingTreeAllocatesNothing) {
  std::string error;
  ASSERT_TRUE(rt.scenes.loadBuild("gallery", error)) << error;
  ASSERT_TRUE(rt.world->loadSceneNow("Gallery"));
  for (int i = 0; i < 200; ++i) rt.world->frame();
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 60; ++i) rt.world->frame();
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
}

}  // namespace
