#pragma once
// The argument a registered operation is called with: none, or one int, float, string or bool.
// Plain data, so a button's bindings can hold one without the registry.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct OpArg {
  enum class Kind { None, Int, Float, String, Bool };
  Kind kind = Kind::None;
  int i = 0;
  float f = 0;
  std::string s;
  bool b = false;
  static OpArg fromJson(const nlohmann::json& j);  // null -> None
  nlohmann::json toJson() const;
};

}  // namespace engine
