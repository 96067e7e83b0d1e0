#pragma once
// Numbers from JSON files into the engine's types. A value the type cannot hold is reported, not
// wrapped or cast: casting 1e300 to a float, or 3e9 to an int, is undefined behaviour.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// j as a T when j is a number that T holds (for an integer type: a whole number in range);
// nullopt otherwise.
template <class T>
std::optional<T> numberAs(const nlohmann::json& j) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return std::nullopt;
    return static_cast<T>(d);
  } else {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
      const std::uint64_t u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(L::max())) return std::nullopt;
      return static_cast<T>(u);
    }
    if (j.is_number_integer()) {
      const std::int64_t v = j.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<T>) {
        if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max())) return std::nullopt;
      } else {
        if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max())) return std::nullopt;
      }
      return static_cast<T>(v);
    }
    const double d = j.get<double>();
    // 2^digits is exact in a double, so the bounds below are too.
    const double top = std::ldexp(1.0, L::digits);
    const double bottom = L::is_signed ? -top : 0.0;
    if (!std::isfinite(d) || std::floor(d) != d || d < bottom || d >= top) return std::nullopt;
    return static_cast<T>(d);
  }
}

}  // namespace engine
