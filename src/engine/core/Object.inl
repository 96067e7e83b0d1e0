#pragma once
#include "engine/core/Registry.h"

namespace engine {

template <class T>
T* Object::add() {
  return static_cast<T*>(add(world().registry().typeOf<T>()));
}


}  // namespace engine

namespace engine {
template <class T>
void FieldCodec<Ref<T>>::fromJson(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
  if (j.is_null()) {
    v = Ref<T>();
    return;
  }
  if (!j.is_string()) throw FieldError("expected an object path, got " + describeJsonType(j));
  Object* o = ctx.object(j.get<std::string>());
  T* c = o->get<T>();
  if (!c) throw FieldError("object " + o->path() + " has no component of the referenced type");
  v = Ref<T>(c);
}
}  // namespace engine
