/*
 * Picks, at compile time, the static functions that convert a field type to and from JSON. Plain
 * values convert directly, references and assets are looked up through the LoadContext, and the
 * list codec applies its element's codec to each entry. A fromJson assigns its target only after
 * the value has been accepted, so a FieldError leaves the field as it was. Null stands for an
 * empty reference in both directions.
 */
#pragma once
// How each field type is read from scene JSON, written back for the driver, and followed when it
// refers to an object. Specialise FieldCodec<T> for a new field type (kind, toJson, fromJson,
// objectAt, size) where the files that register such a field can see it.
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Object.h"
#include "engine/core/Refs.h"

namespace engine {

class Object;
class Component;

enum class FieldKind {
  Int, Float, Bool, String, IntList, FloatList, StringList,
  Object, Component, Sprite, Clip, Controller, Template,
  ObjectList, SpriteList, ClipList, ControllerList, Custom
};

// Thrown by a field setter; the loader adds file, object path and field name.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a field setter may look up: objects by path (relative to the scope being loaded) and
// assets by name. Each lookup throws FieldError naming what is missing.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual World& world() = 0;
  virtual Object* object(std::string_view path) = 0;
  virtual const Sprite* sprite(std::string_view name) = 0;
  virtual const AudioClip* clip(std::string_view name) = 0;
  virtual const AnimatorController* controller(std::string_view name) = 0;
  virtual const SceneTemplate* sceneTemplate(std::string_view name) = 0;
};

std::string describeJsonType(const nlohmann::json& j);
const std::string& assetName(const Sprite* s);
const std::string& assetName(const AudioClip* c);
const std::string& assetName(const AnimatorController* c);
const std::string& assetName(const SceneTemplate* t);
std::string objectPathOrNone(const Object* o);
Object* componentObject(const Component* c);

// Left undefined, so a field type without a codec fails to compile. Enable gives the partial
// specialisations below a place to select whole families of types by trait.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldKind kind = FieldKind::Int;
  static nlohmann::json toJson(const T& v) { return static_cast<long long>(v); }
  static void fromJson(T& v, const nlohmann::json& j, LoadContext&) {
    // Whole floats are taken: 3.0 reads as 3, while 3.5 is refused here. 1e300 passes this test,
    // as it equals its own floor, and is then reported as out of range.
    if (!j.is_number() || (j.is_number_float() && std::floor(j.get<double>()) != j.get<double>()))
      throw FieldError("expected an integer, got " + describeJsonType(j));
    const std::optional<T> n = numberAs<T>(j);
    if (!n) throw FieldError("the integer " + j.dump() + " is out of range");
    v = *n;
  }
  // The index means nothing for a single value; only the list codec uses it.
  static Object* objectAt(const T&, int) { return nullptr; }
  // -1 marks a field that is not a list, which keeps it apart from an empty list's 0.
  static int size(const T&) { return -1; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr FieldKind kind = FieldKind::Int;
  static nlohmann::json toJson(const T& v) { return static_cast<long long>(v); }
  static void fromJson(T& v, const nlohmann::json& j, LoadContext&) {
    // Stricter than the integer codec: 2.0 is stored by the JSON library as a float, so it is
    // refused although it is whole.
    if (!j.is_number_integer()) throw FieldError("expected an integer, got " + describeJsonType(j));
    v = static_cast<T>(j.get<long long>());
  }
  static Object* objectAt(const T&, int) { return nullptr; }
  static int size(const T&) { return -1; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldKind kind = FieldKind::Float;
  static nlohmann::json toJson(const T& v) { return v; }
  static void fromJson(T& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_number()) throw FieldError("expected a number, got " + describeJsonType(j));
    // The range depends on T: 1e300 is accepted for a double field and refused for a float one.
    const std::optional<T> n = numberAs<T>(j);
    if (!n) throw FieldError("the number " + j.dump() + " is out of range");
    v = *n;
  }
  static Object* objectAt(const T&, int) { return nullptr; }
  static int size(const T&) { return -1; }
};

template <>
struct FieldCodec<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static nlohmann::json toJson(const bool& v) { return v; }
  static void fromJson(bool& v, const nlohmann::json& j, LoadContext&) {
    // Besides true and false, the integers 0 and 1 are accepted; 2 and 1.0 are not.
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer() && (j == 0 || j == 1)) v = j.get<int>() == 1;
    else throw FieldError("expected true or false, got " + describeJsonType(j));
  }
  static Object* objectAt(const bool&, int) { return nullptr; }
  static int size(const bool&) { return -1; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static nlohmann::json toJson(const std::string& v) { return v; }
  static void fromJson(std::string& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + describeJsonType(j));
    v = j.get<std::string>();
  }
  static Object* objectAt(const std::string&, int) { return nullptr; }
  static int size(const std::string&) { return -1; }
};

template <>
struct FieldCodec<ObjectRef> {
  static constexpr FieldKind kind = FieldKind::Object;
  static nlohmann::json toJson(const ObjectRef& v) {
    Object* o = v.get();
    // A reference that resolves to nothing is written as null, which fromJson reads back as an
    // empty one.
    return o ? nlohmann::json(objectPathOrNone(o)) : nlohmann::json();
  }
  static void fromJson(ObjectRef& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) { v = ObjectRef(); return; }
    if (!j.is_string()) throw FieldError("expected an object path, got " + describeJsonType(j));
    // The lookup finishes before the assignment, so a path that is not found throws and keeps the
    // old reference.
    v = ObjectRef(ctx.object(j.get<std::string>()));
  }
  static Object* objectAt(const ObjectRef& v, int) { return v.get(); }
  static int size(const ObjectRef&) { return -1; }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static nlohmann::json toJson(const Ref<T>& v) {
    T* c = v.get();
    // Only the path of the component's object is written, not the component's type. T must convert
    // to Component here, so its full definition has to be visible where the codec is used.
    return c ? nlohmann::json(objectPathOrNone(componentObject(c))) : nlohmann::json();
  }
  static void fromJson(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
      v = Ref<T>();
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, got " + describeJsonType(j));
    Object* o = ctx.object(j.get<std::string>());
    // Depends on object() throwing for an unknown path, since o is used without a null test. The
    // type comes from the field itself, so if the object has several matching components the
    // reference goes to the one that get<T>() returns.
    T* c = o->get<T>();
    if (!c) throw FieldError("object " + o->path() + " has no component of the referenced type");
    v = Ref<T>(c);
  }
  // Following a component reference leads to the object that holds it, so object and component
  // fields can be followed in the same way.
  static Object* objectAt(const Ref<T>& v, int) {
    T* c = v.get();
    return c ? componentObject(c) : nullptr;
  }
  static int size(const Ref<T>&) { return -1; }
};

// The part shared by the asset reference types. A is the asset and K the kind it reports; together
// they select the lookup() specialisation that calls the matching LoadContext function. A new
// asset type needs that specialisation, an assetName() overload and a FieldCodec derived from this
// one.
template <class A, FieldKind K>
struct AssetCodec {
  static constexpr FieldKind kind = K;
  static nlohmann::json toJson(const AssetRef<A>& v) {
    return v.asset ? nlohmann::json(assetName(v.asset)) : nlohmann::json();
  }
  static void fromJson(AssetRef<A>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) { v.asset = nullptr; return; }
    if (!j.is_string()) throw FieldError("expected an asset name, got " + describeJsonType(j));
    v.asset = lookup(ctx, j.get<std::string>());
  }
  static const A* lookup(LoadContext& ctx, const std::string& name);
  // An asset is not an object in the tree, so there is nothing to follow.
  static Object* objectAt(const AssetRef<A>&, int) { return nullptr; }
  static int size(const AssetRef<A>&) { return -1; }
};
// These are full specialisations, which are ordinary functions to the linker; inline lets several
// source files include this header without defining them twice.
template <> inline const Sprite* AssetCodec<Sprite, FieldKind::Sprite>::lookup(LoadContext& c, const std::string& n) { return c.sprite(n); }
template <> inline const AudioClip* AssetCodec<AudioClip, FieldKind::Clip>::lookup(LoadContext& c, const std::string& n) { return c.clip(n); }
template <> inline const AnimatorController* AssetCodec<AnimatorController, FieldKind::Controller>::lookup(LoadContext& c, const std::string& n) { return c.controller(n); }
template <> inline const SceneTemplate* AssetCodec<SceneTemplate, FieldKind::Template>::lookup(LoadContext& c, const std::string& n) { return c.sceneTemplate(n); }

template <> struct FieldCodec<SpriteRef> : AssetCodec<Sprite, FieldKind::Sprite> {};
template <> struct FieldCodec<ClipRef> : AssetCodec<AudioClip, FieldKind::Clip> {};
template <> struct FieldCodec<ControllerRef> : AssetCodec<AnimatorController, FieldKind::Controller> {};
template <> struct FieldCodec<TemplateRef> : AssetCodec<SceneTemplate, FieldKind::Template> {};

// Turns an element's kind into the kind of a list of it. Object and component lists share
// ObjectList, as both are written as object paths. A kind without a list form, such as Template or
// a list kind itself, becomes Custom.
constexpr FieldKind listKindOf(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return FieldKind::IntList;
    case FieldKind::Float: return FieldKind::FloatList;
    case FieldKind::String: return FieldKind::StringList;
    case FieldKind::Object: case FieldKind::Component: return FieldKind::ObjectList;
    case FieldKind::Sprite: return FieldKind::SpriteList;
    case FieldKind::Clip: return FieldKind::ClipList;
    case FieldKind::Controller: return FieldKind::ControllerList;
    default: return FieldKind::Custom;
  }
}

template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr FieldKind kind = listKindOf(FieldCodec<E>::kind);
  static nlohmann::json toJson(const std::vector<E>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const E& e : v) a.push_back(FieldCodec<E>::toJson(e));
    return a;
  }
  static void fromJson(std::vector<E>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list, got " + describeJsonType(j));
    // Filled aside and moved into v at the end: for a list of strings, ["a", 5] throws at element
    // 1 and the "a" already read is dropped with out.
    std::vector<E> out(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<E>::fromJson(out[i], j[i], ctx);
      } catch (const FieldError& e) {
        // The index is put in front at each level, so an error inside a list of lists reads
        // "element 2: element 0: ...". Exceptions of other types pass through unchanged.
        throw FieldError("element " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static Object* objectAt(const std::vector<E>& v, int index) {
    // An index outside the list gives null, as does an element that refers to nothing.
    if (index < 0 || index >= static_cast<int>(v.size())) return nullptr;
    // The element is asked with -1, so a list within a list yields null: one index cannot reach
    // into the inner one.
    return FieldCodec<E>::objectAt(v[static_cast<std::size_t>(index)], -1);
  }
  static int size(const std::vector<E>& v) { return static_cast<int>(v.size()); }
};

}  // namespace engine
