#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The engine's one random source, seedable so scenario runs repeat.
// range(int, int): max exclusive. range(float, float): max inclusive.
class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  int range(int minInclusive, int maxExclusive);
  float range(float minInclusive, float maxInclusive);
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
