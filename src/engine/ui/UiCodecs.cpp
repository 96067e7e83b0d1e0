/*
 * Converts colours, alignments and button bindings between JSON and their C++ values. Bad input is
 * reported by throwing FieldError, with the offending value or name in most messages. A binding is
 * also checked against the registry, so a wrong type or method fails at load and not at the tap.
 */
#include "engine/ui/UiCodecs.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

nlohmann::json FieldCodec<Color>::toJson(const Color& c) { return c.hex(); }

void FieldCodec<Color>::fromJson(Color& c, const nlohmann::json& j, LoadContext&) {
  if (!j.is_string() || !Color::parse(j.get<std::string>(), c))
    throw FieldError("expected a colour \"#rrggbb\", got " + j.dump());
}

nlohmann::json FieldCodec<TextAnchor>::toJson(const TextAnchor& a) { return textAnchorName(a); }

void FieldCodec<TextAnchor>::fromJson(TextAnchor& a, const nlohmann::json& j, LoadContext&) {
  if (!j.is_string() || !parseTextAnchor(j.get<std::string>(), a))
    throw FieldError("expected an alignment such as \"MiddleCenter\", got " + j.dump());
}

nlohmann::json FieldCodec<ButtonBinding>::toJson(const ButtonBinding& b) {
  nlohmann::json j = {{"type", b.type}, {"method", b.method}};
  // A binding whose target is empty is written without the key, which fromJson accepts.
  if (Object* t = b.target.get()) j["target"] = t->path();
  if (b.arg.kind != OpArg::Kind::None) j["arg"] = b.arg.toJson();
  return j;
}

void FieldCodec<ButtonBinding>::fromJson(ButtonBinding& b, const nlohmann::json& j, LoadContext& ctx) {
  // The keys are checked first because reading a missing key from a const json with [] is
  // undefined.
  if (!j.is_object() || !j.contains("type") || !j.contains("method"))
    throw FieldError("a binding is {\"target\": path, \"type\": T, \"method\": M, \"arg\": A}");
  b.type = j["type"].get<std::string>();
  b.method = j["method"].get<std::string>();
  b.arg = OpArg::fromJson(j.value("arg", nlohmann::json()));
  if (j.contains("target") && !j["target"].is_null()) b.target = ObjectRef(ctx.object(j["target"].get<std::string>()));
  // Checked after the fields are filled, so b is already changed when these throw.
  const TypeInfo* t = ctx.world().registry().find(b.type);
  if (!t) throw FieldError("binding names unknown component type \"" + b.type + "\"");
  if (!t->op(b.method)) throw FieldError(b.type + " has no operation \"" + b.method + "\"");
}

}  // namespace engine
