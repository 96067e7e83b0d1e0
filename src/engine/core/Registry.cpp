/*
 * Fills and searches the tables of component types. A registration enters a TypeInfo by name and
 * by C++ type, then addField, addOp and addBase append its rows; later field() and op() find a row
 * by name, and call() runs an operation with an OpArg. An alias is looked up through root(), so
 * its base type must be registered first. byName_ owns the infos and byType_ only points at them,
 * so clear() empties both.
 */
#include "engine/core/Registry.h"

#include <algorithm>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Object.h"

namespace engine {

// Keep this list in step with the extern template declarations in Registry.h, which rely on these
// definitions.
template struct FieldOpsOf<int>;
template struct FieldOpsOf<float>;
template struct FieldOpsOf<double>;
template struct FieldOpsOf<bool>;
template struct FieldOpsOf<std::string>;
template struct FieldOpsOf<ObjectRef>;
template struct FieldOpsOf<SpriteRef>;
template struct FieldOpsOf<ClipRef>;
template struct FieldOpsOf<ControllerRef>;
template struct FieldOpsOf<TemplateRef>;
template struct FieldOpsOf<std::vector<int>>;
template struct FieldOpsOf<std::vector<float>>;
template struct FieldOpsOf<std::vector<std::string>>;
template struct FieldOpsOf<std::vector<ObjectRef>>;
template struct FieldOpsOf<std::vector<SpriteRef>>;
template struct FieldOpsOf<std::vector<ClipRef>>;

OpArg OpArg::fromJson(const nlohmann::json& j) {
  OpArg a;
  if (j.is_null()) return a;
  if (j.is_boolean()) {
    a.kind = Kind::Bool;
    a.b = j.get<bool>();
  } else if (j.is_number_integer() && numberAs<int>(j)) {
    a.kind = Kind::Int;
    a.i = *numberAs<int>(j);
    // The other members are filled too because OpInfo::call picks by the operation's kind, not the
    // argument's: 3 reaches a float operation as 3.0 and a bool one as true.
    a.f = static_cast<float>(a.i);
    a.b = a.i != 0;
  } else if (j.is_number()) {
    // Out of an int's or a float's range: the nearest value it holds.
    a.kind = Kind::Float;
    const double d = j.get<double>();
    const double fmax = std::numeric_limits<float>::max();
    // Both clamps come before their casts, since converting an out-of-range value is undefined in
    // C++. 3e9 stays 3e9 in f but becomes 2147483647 in i; 2.7 is cut to 2.
    a.f = static_cast<float>(std::clamp(d, -fmax, fmax));
    const double imax = std::numeric_limits<int>::max(), imin = std::numeric_limits<int>::min();
    a.i = static_cast<int>(std::clamp(static_cast<double>(a.f), imin, imax));
  } else if (j.is_string()) {
    a.kind = Kind::String;
    a.s = j.get<std::string>();
  }
  // A list or an object matches no branch and comes out as None, like null.
  return a;
}

nlohmann::json OpArg::toJson() const {
  switch (kind) {
    case Kind::Int: return i;
    case Kind::Float: return f;
    case Kind::String: return s;
    case Kind::Bool: return b;
    case Kind::None: break;
  }
  return nullptr;
}

// Only the pointer that belongs to `arg` is set by TypeBuilder::op, so the two must stay paired.
void OpInfo::call(Component& c, const OpArg& a) const {
  switch (arg) {
    case OpArg::Kind::None: (c.*none)(); break;
    case OpArg::Kind::Int: (c.*withInt)(a.i); break;
    case OpArg::Kind::Float: (c.*withFloat)(a.f); break;
    case OpArg::Kind::Bool: (c.*withBool)(a.b); break;
    case OpArg::Kind::String: (c.*withString)(a.s); break;
  }
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The first match wins: if a type and its base both register a name, the row added earlier in
  // the chain is found.
  for (const auto& f : root().fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : root().ops)
    if (o.name == n) return &o;
  return nullptr;
}

bool TypeInfo::describes(const Component& c) const {
  const TypeInfo* t = c.type();
  if (!t) return false;
  // An alias needs the same root type and, if it has a predicate, its consent. The line below lets
  // a plain type also accept components created under one of its aliases.
  if (aliasOf) return &t->root() == aliasOf && (!matches || matches(c));
  return t == this || &t->root() == this;
}

void addField(TypeInfo& type, std::string_view name, FieldKind kind, AnyMember member, const FieldOps& ops) {
  type.fields.push_back({std::string(name), kind, member, &ops});
}

// The returned reference holds only until the next operation is added, which may move the vector's
// rows.
OpInfo& addOp(TypeInfo& type, std::string_view name, OpArg::Kind kind) {
  OpInfo& op = type.ops.emplace_back();
  op.name = std::string(name);
  op.arg = kind;
  return op;
}

// Copies the rows as they are now, so whatever is added to the base afterwards does not reach the
// derived type.
void addBase(TypeInfo& type, const TypeInfo& base) {
  type.fields.insert(type.fields.end(), base.fields.begin(), base.fields.end());
  type.ops.insert(type.ops.end(), base.ops.begin(), base.ops.end());
}

void Registry::alias(std::string name, std::string_view baseName, std::function<void(Component&)> init,
                     std::function<bool(const Component&)> matches) {
  const TypeInfo* base = find(baseName);
  if (!base) throw std::logic_error("alias " + name + ": unknown base type " + std::string(baseName));
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  // The alias gets no entry in byType_, so a lookup by C++ type still yields the base.
  info->cppType = base->cppType;
  info->aliasOf = base;
  info->init = std::move(init);
  info->matches = std::move(matches);
  byName_[name] = std::move(info);
  ++names_;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

void Registry::clear() {
  byName_.clear();
  byType_.clear();
  // Counted up rather than reset, so answers kept from before the clear are seen to be out of
  // date.
  ++names_;
}

TypeInfo& Registry::add(std::string_view name, std::type_index t) {
  if (byName_.count(name)) throw std::logic_error("component type registered twice: " + std::string(name));
  auto info = std::make_unique<TypeInfo>();
  info->name = std::string(name);
  info->cppType = t;
  // Moving the unique_ptr leaves the TypeInfo at its address, so this reference stays good for
  // byType_ and the caller.
  TypeInfo& ref = *info;
  byName_[ref.name] = std::move(info);
  byType_[t] = &ref;
  ++names_;
  return ref;
}

std::string describeJsonType(const nlohmann::json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  // Must precede is_number(), which is true for integers as well.
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_array()) return "a list";
  return "an object";
}

std::string objectPathOrNone(const Object* o) { return o ? o->path() : "none"; }

Object* componentObject(const Component* c) { return c ? &c->object() : nullptr; }

}  // namespace engine
