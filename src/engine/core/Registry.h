#pragma once
// Reflection: every component type registers once its name, a factory, its typed fields and its
// callable operations, as a plain chained table:
//   reg.type<TypeWriterEffect>("TypeWriterEffect")
//      .field("delay", &TypeWriterEffect::delay)
//      .op("startWait", &TypeWriterEffect::startWait);
// One registry serves the scene loader, button bindings, delayed calls and the driver.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldCodec.h"

namespace engine {

class Component;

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

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::string refTypeName;  // component type a component reference points at, "" otherwise
  std::function<nlohmann::json(const Component&)> get;
  // Throws FieldError with a message that names the expected form.
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> set;
  // For reference fields (and lists of them): the object that element `index` (-1: the field
  // itself) refers to, or nullptr.
  std::function<Object*(const Component&, int index)> objectAt;
  std::function<int(const Component&)> size;  // list length, -1 for scalars
};

struct OpInfo {
  std::string name;
  OpArg::Kind arg = OpArg::Kind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // An alias such as "Level7" stands for its base type ("LevelController") configured by init,
  // and matches only components that `matches` accepts.
  const TypeInfo* aliasOf = nullptr;
  std::function<void(Component&)> init;
  std::function<bool(const Component&)> matches;

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  // The type whose tables this one uses (itself, or the aliased type).
  const TypeInfo& root() const { return aliasOf ? *aliasOf : *this; }
  // Whether component c counts as being of this type.
  bool describes(const Component& c) const;
};

class Registry;

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& reg, TypeInfo& info) : reg_(reg), info_(info) {}

  template <class V>
  TypeBuilder& field(std::string name, V T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<V>::kind;
    f.refTypeName = FieldCodec<V>::refTypeName();
    f.get = [member](const Component& c) {
      return FieldCodec<V>::toJson(static_cast<const T&>(c).*member);
    };
    f.set = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      FieldCodec<V>::fromJson(static_cast<T&>(c).*member, j, ctx);
    };
    f.objectAt = [member](const Component& c, int index) -> Object* {
      return FieldCodec<V>::objectAt(static_cast<const T&>(c).*member, index);
    };
    f.size = [member](const Component& c) { return FieldCodec<V>::size(static_cast<const T&>(c).*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    return addOp(std::move(name), OpArg::Kind::None,
                 [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    return addOp(std::move(name), OpArg::Kind::Int,
                 [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.i); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(float)) {
    return addOp(std::move(name), OpArg::Kind::Float,
                 [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.f); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(bool)) {
    return addOp(std::move(name), OpArg::Kind::Bool,
                 [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.b); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    return addOp(std::move(name), OpArg::Kind::String,
                 [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.s); });
  }
  // Inherit the fields and operations registered for a base class.
  template <class B>
  TypeBuilder& base();

 private:
  TypeBuilder& addOp(std::string name, OpArg::Kind kind, std::function<void(Component&, const OpArg&)> fn) {
    info_.ops.push_back({std::move(name), kind, std::move(fn)});
    return *this;
  }
  Registry& reg_;
  TypeInfo& info_;
};

class Registry {
 public:
  template <class T>
  TypeBuilder<T> type(std::string name) {
    auto& info = add(name, typeid(T));
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
    return TypeBuilder<T>(*this, info);
  }
  // Registers `name` as base type `baseName` configured by init, matching components by matches.
  void alias(std::string name, std::string_view baseName, std::function<void(Component&)> init,
             std::function<bool(const Component&)> matches);

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index t) const;
  template <class T>
  const TypeInfo& typeOf() const {
    const TypeInfo* t = find(typeid(T));
    if (!t) throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
    return *t;
  }
  std::vector<const TypeInfo*> all() const;
  void clear();

 private:
  TypeInfo& add(const std::string& name, std::type_index t);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  const TypeInfo& b = reg_.template typeOf<B>();
  info_.fields.insert(info_.fields.end(), b.fields.begin(), b.fields.end());
  info_.ops.insert(info_.ops.end(), b.ops.begin(), b.ops.end());
  return *this;
}

}  // namespace engine

// Component references resolve through the world; their codec needs it complete.
#include "engine/core/World.h"
