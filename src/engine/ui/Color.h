#pragma once
#include <cstdint>
#include <string>

#include "engine/core/FieldCodec.h"

namespace engine {

// An sRGB colour; alpha lives in the components' own alpha fields.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
  static bool parse(const std::string& hex, Color& out);  // "#rrggbb"
  std::string hex() const;
};

template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static std::string refTypeName() { return ""; }
  static nlohmann::json toJson(const Color& c) { return c.hex(); }
  static void fromJson(Color& c, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string() || !Color::parse(j.get<std::string>(), c))
      throw FieldError("expected a colour \"#rrggbb\", got " + j.dump());
  }
  static Object* objectAt(const Color&, int) { return nullptr; }
  static int size(const Color&) { return -1; }
};

}  // namespace engine
