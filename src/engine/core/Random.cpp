#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
// The 128-bit product of a 64-bit x and an n of at most 2^32, as high and low 64 bits, in plain
// 64-bit arithmetic (32-bit targets have no 128-bit integer). Neither partial product nor their
// sum can pass 2^64 - 1 for such an n.
struct Product {
  std::uint64_t high, low;
};
Product multiply(std::uint64_t x, std::uint64_t n) {
  const std::uint64_t lo = (x & 0xffffffffu) * n;
  const std::uint64_t hi = (x >> 32) * n;
  const std::uint64_t middle = hi + (lo >> 32);
  return {middle >> 32, (middle << 32) | (lo & 0xffffffffu)};
}
}  // namespace

// Lemire's multiply-and-reject ("Fast Random Integer Generation in an Interval", 2019): the high
// half of x * n is the draw, redrawn while the low half falls in the few values that would make
// some results likelier than others. n = 1 still takes a draw, so every call moves the sequence
// on alike.
std::uint32_t Random::below(std::uint64_t n) {
  if (n == 0) return 0;
  Product p = multiply(gen_(), n);
  if (p.low < n) {
    const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n
    while (p.low < threshold) p = multiply(gen_(), n);
  }
  return static_cast<std::uint32_t>(p.high);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw in [0, 1] inclusive on a 24-bit grid so both ends can occur.
  constexpr std::uint32_t kSteps = 1u << 24;
  const double t = static_cast<double>(below(kSteps + 1u)) / kSteps;
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * t);
}

double Random::uniform(double minInclusive, double maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // 53 bits: every double of [0, 1) on that grid, exactly.
  const double t = static_cast<double>(gen_() >> 11) * 0x1p-53;
  const double v = minInclusive + (maxExclusive - minInclusive) * t;
  return v < maxExclusive ? v : std::nextafter(maxExclusive, minInclusive);  // rounding can reach the end
}

}  // namespace engine
