/*
 * Jolts an object around a saved offset from a sequence that runs once a frame, then puts it back.
 * Overlapping shakes share the saved offset, the count of running shakes and the frame counter.
 */
#include "effects/camShake.h"

#include "engine/core/World.h"

namespace game {

void camShake::Shakeit() { startSequence(Shake(0.05f, 0.02f)); }

engine::Sequence camShake::Shake(float duration, float magnitude) {
  engine::Object& o = object();
  if (running_++ == 0) origin_ = o.rect.offset;
  // Shakeit's 0.02 gives a reach of 2 pixels each way on both axes.
  const float reach = magnitude * kPixelsPerUnit;
  double elapsed = 0;
  while (elapsed < duration) {
    ++i;
    if (i % 4 == 0) {
      engine::Random& rnd = world().random();
      const float a = rnd.range(-1.0f, 1.0f);
      const float b = rnd.range(-1.0f, 1.0f);
      o.rect.offset = {origin_.x + reach * a, origin_.y + reach * b};
      elapsed += world().deltaTime();
    }
    co_await engine::nextFrame();
  }
  if (--running_ == 0) o.rect.offset = origin_;
}

void camShake::Disabled() {
  // The engine stops the sequences of an object that goes inactive; put the camera back.
  stopAllSequences();
  // Stopped sequences never reach their own decrement, so the count is cleared here; left above 0,
  // it would keep the next shake from saving a new origin_.
  if (running_ > 0) object().rect.offset = origin_;
  running_ = 0;
}

}  // namespace game
