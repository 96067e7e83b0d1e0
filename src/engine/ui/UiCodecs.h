#pragma once
// How the ui's own value types are read from scene JSON and written back for the driver:
// colours ("#rrggbb"), text alignments ("MiddleCenter") and button bindings. Only the files that
// register or read these fields include it, so the ui headers stay free of the JSON library.
#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Button.h"
#include "engine/ui/Color.h"
#include "engine/ui/Text.h"

namespace engine {

template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static nlohmann::json toJson(const Color& c);
  static void fromJson(Color& c, const nlohmann::json& j, LoadContext&);
  static Object* objectAt(const Color&, int) { return nullptr; }
  static int size(const Color&) { return -1; }
};

template <>
struct FieldCodec<TextAnchor> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static nlohmann::json toJson(const TextAnchor& a);
  static void fromJson(TextAnchor& a, const nlohmann::json& j, LoadContext&);
  static Object* objectAt(const TextAnchor&, int) { return nullptr; }
  static int size(const TextAnchor&) { return -1; }
};

template <>
struct FieldCodec<ButtonBinding> {
  static constexpr FieldKind kind = FieldKind::Custom;
  static nlohmann::json toJson(const ButtonBinding& b);
  static void fromJson(ButtonBinding& b, const nlohmann::json& j, LoadContext& ctx);
  static Object* objectAt(const ButtonBinding& b, int) { return b.target.get(); }
  static int size(const ButtonBinding&) { return -1; }
};

}  // namespace engine
