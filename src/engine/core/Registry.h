#pragma once
// Reflection: every component type registers once its name, a factory, its typed fields and its
// callable operations, as a plain chained table:
//   reg.type<TypeWriterEffect>("TypeWriterEffect")
//      .field("delay", &TypeWriterEffect::delay)
//      .op("startWait", &TypeWriterEffect::startWait);
// One registry serves the scene loader, button bindings, delayed calls and the driver.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/ComponentPool.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/OpArg.h"

namespace engine {

// A field as the registry keeps it: plain data, one row of its type's table. The member is kept
// as a pointer to a member of Component (the member pointer of its own type, cast up to the base
// and to one common type: casts the language undoes exactly), and `ops` is the one table of
// functions for its value type, shared by every field of that type. So registering a field
// costs a row, not a copy of the JSON code.
using AnyMember = char Component::*;

struct FieldOps {
  nlohmann::json (*get)(const Component& c, AnyMember m);
  // Throws FieldError with a message that names the expected form.
  void (*set)(Component& c, AnyMember m, const nlohmann::json& j, LoadContext& ctx);
  Object* (*objectAt)(const Component& c, AnyMember m, int index);
  int (*size)(const Component& c, AnyMember m);
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  AnyMember member = nullptr;
  const FieldOps* ops = nullptr;

  nlohmann::json get(const Component& c) const { return ops->get(c, member); }
  // Throws FieldError with a message that names the expected form.
  void set(Component& c, const nlohmann::json& j, LoadContext& ctx) const { ops->set(c, member, j, ctx); }
  // For reference fields (and lists of them): the object that element `index` (-1: the field
  // itself) refers to, or nullptr.
  Object* objectAt(const Component& c, int index) const { return ops->objectAt(c, member, index); }
  int size(const Component& c) const { return ops->size(c, member); }  // list length, -1 for scalars
};

// The functions of FieldOps for value type V: the member is cast back to its own type and the
// value handed to V's codec.
template <class V>
struct FieldOpsOf {
  static const V& at(const Component& c, AnyMember m) { return c.*reinterpret_cast<V Component::*>(m); }
  static V& at(Component& c, AnyMember m) { return c.*reinterpret_cast<V Component::*>(m); }
  static nlohmann::json get(const Component& c, AnyMember m) { return FieldCodec<V>::toJson(at(c, m)); }
  static void set(Component& c, AnyMember m, const nlohmann::json& j, LoadContext& ctx) {
    FieldCodec<V>::fromJson(at(c, m), j, ctx);
  }
  static Object* objectAt(const Component& c, AnyMember m, int index) {
    return FieldCodec<V>::objectAt(at(c, m), index);
  }
  static int size(const Component& c, AnyMember m) { return FieldCodec<V>::size(at(c, m)); }
  static constexpr FieldOps table{&get, &set, &objectAt, &size};
};

// An operation: its name, the kind of its argument and the member function, cast up to the base
// like a field's member; call() picks the one that matches the kind.
struct OpInfo {
  std::string name;
  OpArg::Kind arg = OpArg::Kind::None;
  void (Component::*none)() = nullptr;
  void (Component::*withInt)(int) = nullptr;
  void (Component::*withFloat)(float) = nullptr;
  void (Component::*withBool)(bool) = nullptr;
  void (Component::*withString)(const std::string&) = nullptr;

  void call(Component& c, const OpArg& a) const;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  // Makes a component of the type in a slot of its pool (null for an alias: its root's is used).
  Component* (*construct)(void* slot) = nullptr;
  std::unique_ptr<ComponentPool> pool;
  // The type (or a base between it and Component) overrides Update: the frame's update pass
  // calls only the components of such types.
  bool updates = false;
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

// The out-of-line steps of a registration: each field and operation is one call with constants,
// so a registration file compiles to a list of calls.
void addField(TypeInfo& type, std::string_view name, FieldKind kind, AnyMember member, const FieldOps& ops);
OpInfo& addOp(TypeInfo& type, std::string_view name, OpArg::Kind kind);
// Appends the fields and operations of the registered type `base` (inheritance).
void addBase(TypeInfo& type, const TypeInfo& base);

template <class T>
class TypeBuilder {
 public:
  TypeBuilder(Registry& reg, TypeInfo& info) : reg_(reg), info_(info) {}

  template <class V>
  TypeBuilder& field(std::string_view name, V T::*member) {
    addField(info_, name, FieldCodec<V>::kind, reinterpret_cast<AnyMember>(static_cast<V Component::*>(member)),
             FieldOpsOf<V>::table);
    return *this;
  }

  TypeBuilder& op(std::string_view name, void (T::*fn)()) {
    addOp(info_, name, OpArg::Kind::None).none = static_cast<void (Component::*)()>(fn);
    return *this;
  }
  TypeBuilder& op(std::string_view name, void (T::*fn)(int)) {
    addOp(info_, name, OpArg::Kind::Int).withInt = static_cast<void (Component::*)(int)>(fn);
    return *this;
  }
  TypeBuilder& op(std::string_view name, void (T::*fn)(float)) {
    addOp(info_, name, OpArg::Kind::Float).withFloat = static_cast<void (Component::*)(float)>(fn);
    return *this;
  }
  TypeBuilder& op(std::string_view name, void (T::*fn)(bool)) {
    addOp(info_, name, OpArg::Kind::Bool).withBool = static_cast<void (Component::*)(bool)>(fn);
    return *this;
  }
  TypeBuilder& op(std::string_view name, void (T::*fn)(const std::string&)) {
    addOp(info_, name, OpArg::Kind::String).withString = static_cast<void (Component::*)(const std::string&)>(fn);
    return *this;
  }
  // Inherit the fields and operations registered for a base class.
  template <class B>
  TypeBuilder& base();

 private:
  Registry& reg_;
  TypeInfo& info_;
};

class Registry {
 public:
  template <class T>
  TypeBuilder<T> type(std::string_view name) {
    auto& info = add(name, typeid(T));
    info.construct = [](void* slot) -> Component* { return new (slot) T(); };
    info.pool = std::make_unique<ComponentPool>(sizeof(T), alignof(T));
    info.updates = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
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
  // Counts the changes to which names are registered: what reads a name as a type or not can
  // keep its answer while this stays the same.
  std::uint64_t nameChanges() const { return names_; }

 private:
  TypeInfo& add(std::string_view name, std::type_index t);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::uint64_t names_ = 0;
};

// The tables of the common value types are made once, in Registry.cpp, not in every file that
// registers a field of one.
extern template struct FieldOpsOf<int>;
extern template struct FieldOpsOf<float>;
extern template struct FieldOpsOf<double>;
extern template struct FieldOpsOf<bool>;
extern template struct FieldOpsOf<std::string>;
extern template struct FieldOpsOf<ObjectRef>;
extern template struct FieldOpsOf<SpriteRef>;
extern template struct FieldOpsOf<ClipRef>;
extern template struct FieldOpsOf<ControllerRef>;
extern template struct FieldOpsOf<TemplateRef>;
extern template struct FieldOpsOf<std::vector<int>>;
extern template struct FieldOpsOf<std::vector<float>>;
extern template struct FieldOpsOf<std::vector<std::string>>;
extern template struct FieldOpsOf<std::vector<ObjectRef>>;
extern template struct FieldOpsOf<std::vector<SpriteRef>>;
extern template struct FieldOpsOf<std::vector<ClipRef>>;

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
  addBase(info_, reg_.template typeOf<B>());
  return *this;
}

}  // namespace engine
