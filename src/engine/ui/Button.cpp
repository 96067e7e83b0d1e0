#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

nlohmann::json FieldCodec<ButtonBinding>::toJson(const ButtonBinding& b) {
  nlohmann::json j = {{"type", b.type}, {"method", b.method}};
  if (Object* t = b.target.get()) j["target"] = t->path();
  if (b.arg.kind != OpArg::Kind::None) j["arg"] = b.arg.toJson();
  return j;
}

void FieldCodec<ButtonBinding>::fromJson(ButtonBinding& b, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j.contains("method"))
    throw FieldError("a binding is {\"target\": path, \"type\": T, \"method\": M, \"arg\": A}");
  b.type = j["type"].get<std::string>();
  b.method = j["method"].get<std::string>();
  b.arg = OpArg::fromJson(j.value("arg", nlohmann::json()));
  if (j.contains("target") && !j["target"].is_null()) b.target = ObjectRef(ctx.object(j["target"].get<std::string>()));
  const TypeInfo* t = ctx.world().registry().find(b.type);
  if (!t) throw FieldError("binding names unknown component type \"" + b.type + "\"");
  if (!t->op(b.method)) throw FieldError(b.type + " has no operation \"" + b.method + "\"");
}

void Button::click() {
  // Copy: a binding may load a scene or change this button.
  const auto bindings = onClick;
  World& w = world();
  for (const auto& b : bindings) {
    Object* target = b.target ? b.target.get() : &object();
    if (!target) {
      w.log().error("button " + object().path() + ": binding target is gone");
      continue;
    }
    const TypeInfo* t = w.registry().find(b.type);
    Component* c = t ? target->get(*t) : nullptr;
    if (!c) {
      w.log().error("button " + object().path() + ": no " + b.type + " on " + target->path());
      continue;
    }
    const OpInfo* op = c->type()->op(b.method);
    w.runGuarded(*c, b.method.c_str(), [&] { op->call(*c, b.arg); });
  }
}

bool groupsAllowTaps(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live() && !g->interactable) return false;
  return true;
}

bool buttonTakesTaps(const Object& o) {
  const Button* b = o.get<Button>();
  return b && b->live() && b->interactable && groupsAllowTaps(o);
}

TapResult tap(Object& o) {
  if (!o.activeInTree()) return TapResult::Inactive;
  Button* b = o.get<Button>();
  if (b && !buttonTakesTaps(o)) return TapResult::NotInteractable;
  o.world().setSelected(&o);
  if (b) b->click();
  return TapResult::Done;
}

}  // namespace engine
