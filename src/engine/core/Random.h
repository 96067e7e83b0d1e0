#pragma once
// The engine's one random source, seedable so scenario runs repeat. The generator is
// std::mt19937_64, whose sequence the C++ standard fixes; the distributions are our own, because
// each standard library draws std::uniform_*_distribution differently. So one seed gives the same
// numbers with any compiler and library (the desktop's and the Android build's).
// range(int, int): max exclusive. range(float, float): max inclusive. uniform: max exclusive.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  static constexpr std::uint64_t kDefaultSeed = 5489u;

  explicit Random(std::uint64_t seed = kDefaultSeed) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // 64 bits straight from the generator.
  std::uint64_t next() { return gen_(); }
  // A whole number in [0, n), every value equally likely; n from 1 to 2^32.
  std::uint32_t below(std::uint64_t n);
  int range(int minInclusive, int maxExclusive);
  float range(float minInclusive, float maxInclusive);
  double uniform(double minInclusive, double maxExclusive);
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
