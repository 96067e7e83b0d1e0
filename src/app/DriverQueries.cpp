// The driver's queries: each prints "LABEL = VALUE" and serves `expect` and `waitfor`.
#include <algorithm>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverAddress.h"
#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace app {

using engine::Object;

namespace {

// Turns a missing component into a script error that names both the address as written and the
// object's path, so callers can use the reference without a null check.
template <class C>
C& need(Object& o, const Token& addr, const char* what) {
  C* c = o.get<C>();
  if (!c) throw ScriptError(echo(addr.text) + " (" + o.path() + ") has no " + what);
  return *c;
}

// Looks the service up on each call, so the queries can be registered before a store exists; a run
// without one fails only when pref is evaluated.
engine::PreferenceStore& store(Driver& d) {
  auto* s = d.app().world().service<engine::PreferenceStore>();
  if (!s) throw ScriptError("no preference store in this run");
  return *s;
}

// A field's JSON as a query value: numbers, flags, texts, names and lists as the contract prints them.
QueryValue fieldValue(engine::FieldKind kind, const nlohmann::json& j) {
  using K = engine::FieldKind;
  // The declared kind decides first. Kinds not listed here, Custom among them, fall through to the
  // checks below, which go by the JSON value itself.
  switch (kind) {
    case K::Int: return QueryValue::number(j.get<double>(), std::to_string(j.get<long long>()));
    case K::Float: return QueryValue::number(j.get<double>(), formatFloat(j.get<double>()));
    case K::Bool: return QueryValue::flag(j.get<bool>());
    case K::String: return QueryValue::quotedText(j.get<std::string>());
    case K::Object: case K::Component: case K::Sprite: case K::Clip: case K::Controller: case K::Template:
      // A reference is expected as a name in the JSON; anything else, such as null, prints as
      // none.
      return QueryValue::name(j.is_string() ? j.get<std::string>() : "none");
    default: break;
  }
  if (j.is_string()) return QueryValue::quotedText(j.get<std::string>());
  if (j.is_boolean()) return QueryValue::flag(j.get<bool>());
  // Must stay ahead of is_number, which is also true for integers and would send them through
  // formatFloat.
  if (j.is_number_integer()) return QueryValue::number(j.get<double>(), std::to_string(j.get<long long>()));
  if (j.is_number()) return QueryValue::number(j.get<double>(), formatFloat(j.get<double>()));
  return QueryValue::fromJson(j);
}

// Gives the kind of one element of a list. Custom is also the answer for kinds that are not a list
// named here, and getField relies on that to tell the two apart.
engine::FieldKind elementKind(engine::FieldKind k) {
  using K = engine::FieldKind;
  switch (k) {
    case K::IntList: return K::Int;
    case K::FloatList: return K::Float;
    case K::StringList: return K::String;
    case K::ObjectList: return K::Object;
    case K::SpriteList: return K::Sprite;
    case K::ClipList: return K::Clip;
    case K::ControllerList: return K::Controller;
    default: return K::Custom;
  }
}

// "[ADDR] Type..." : the optional object and the type reference.
struct Target {
  // Null when the script gave no address.
  Object* on = nullptr;
  TypeRef ref;
};
Target target(Driver& d, const std::vector<Token>& args, bool allowField) {
  // The type reference is the last argument in both forms, so args must not be empty; the queries
  // that call this set minArgs to 1. With two arguments the first is the address.
  Target t;
  if (args.size() == 2) t.on = &d.resolve(args[0].text);
  t.ref = requireTypeRef(d.world(), args.back().text, allowField);
  return t;
}

QueryValue getField(Driver& d, const std::vector<Token>& args) {
  Target t = target(d, args, true);
  if (t.ref.field.empty()) throw ScriptError("get: expected Type.field, got " + echo(args.back().text));
  fillHeldFields(d.world());
  const engine::FieldInfo& f = requireField(t.ref);
  engine::Component& c = resolveComponent(d.world(), t.ref, t.on);
  nlohmann::json j = f.get(c);
  if (!t.ref.element) {
    // A whole list of a known kind is printed as JSON, while a single value goes by its kind. Both
    // tests are needed: the size must not be negative and the kind must map to an element kind.
    if (f.size(c) >= 0 && elementKind(f.kind) != engine::FieldKind::Custom) return QueryValue::fromJson(j);
    return fieldValue(f.kind, j);
  }
  if (!j.is_array()) throw ScriptError("get: " + t.ref.typeName + "." + t.ref.field + " is not a list");
  // Indexes count from 0: with 3 elements, 2 is the last one accepted and 3 throws. The size is
  // cast to int so that both sides of the comparison are signed.
  if (*t.ref.element >= static_cast<int>(j.size()))
    throw ScriptError("get: " + t.ref.typeName + "." + t.ref.field + " has " + std::to_string(j.size()) + " elements");
  // The element is formatted by its own kind, so one entry of an IntList prints just as an Int
  // field does.
  return fieldValue(elementKind(f.kind), j[static_cast<std::size_t>(*t.ref.element)]);
}

// Wraps a function on one object as a query with a single address argument. valueTokens says how
// many tokens the value takes, which is 1 unless the caller passes another count.
void addObjectQuery(Driver& d, const std::string& name, std::function<QueryValue(Object&, const Token&)> fn,
                    int valueTokens = 1) {
  QueryDef q;
  q.valueTokens = valueTokens;
  q.name = name;
  q.usage = name + " ADDR";
  q.minArgs = q.maxArgs = 1;
  // fn is captured by copy because the query outlives this call. The address is resolved at each
  // evaluation, so no object is held between two of them.
  q.eval = [fn](Driver& dr, const std::vector<Token>& args) { return fn(dr.resolve(args[0].text), args[0]); };
  d.addQuery(std::move(q));
}

}  // namespace

// Registers the queries on the driver. Those about one addressed object go through addObjectQuery;
// the others fill in a QueryDef themselves because their arguments differ or, like exists, they
// must cope with an object that is not there.
void registerDriverQueries(Driver& d) {
  addObjectQuery(d, "text", [](Object& o, const Token& a) {
    return QueryValue::quotedText(need<engine::Text>(o, a, "Text").text);
  });
  addObjectQuery(d, "active", [](Object& o, const Token&) { return QueryValue::flag(o.activeInTree()); });
  addObjectQuery(d, "fill", [](Object& o, const Token& a) {
    const double v = need<engine::Image>(o, a, "Image").fillAmount();
    // The number keeps the full value; only the text beside it goes through formatFixed.
    return QueryValue::number(v, formatFixed(v, 4));
  });
  addObjectQuery(d, "sprite", [](Object& o, const Token& a) {
    const auto& s = need<engine::Image>(o, a, "Image").sprite;
    return QueryValue::name(s ? s->name : "none");
  });
  addObjectQuery(d, "interactable", [](Object& o, const Token& a) {
    // Whether a tap would count on an active object: the flag, the component on, the groups.
    if (auto* b = o.get<engine::Button>()) return QueryValue::flag(b->enabled() && b->interactable && engine::groupsAllowTaps(o));
    // Reached only without a Button, so an object that has both is judged by its Button alone.
    if (auto* g = o.get<engine::CanvasGroup>()) return QueryValue::flag(g->interactable && engine::groupsAllowTaps(o));
    throw ScriptError(echo(a.text) + " (" + o.path() + ") has no Button or CanvasGroup");
  });
  addObjectQuery(d, "alpha", [](Object& o, const Token& a) {
    // The same order the animator's alpha track uses.
    double v = 0;
    // The first component found wins: with an Image at 0.5 and a CanvasGroup at 1, the answer is
    // 0.5.
    if (auto* img = o.get<engine::Image>()) v = img->alpha;
    else if (auto* g = o.get<engine::CanvasGroup>()) v = g->alpha;
    else if (auto* t = o.get<engine::Text>()) v = t->alpha;
    else throw ScriptError(echo(a.text) + " (" + o.path() + ") has no Image, CanvasGroup or Text");
    return QueryValue::number(v, formatFixed(v, 4));
  });
  addObjectQuery(d, "state", [](Object& o, const Token& a) {
    const std::string& s = need<engine::Animator>(o, a, "Animator").state();
    // An empty state name becomes none, so the printed value is not blank.
    return QueryValue::name(s.empty() ? "none" : s);
  });
  addObjectQuery(d, "position", [](Object& o, const Token&) {
    const auto* canvas = o.world().service<engine::Canvas>();
    // Without a Canvas service a default Canvas is used, so the query still answers. Only x and y
    // come from canvasPosition; z is read straight from the rect.
    const engine::Vec2 p = engine::canvasPosition(o, canvas ? *canvas : engine::Canvas{});
    return QueryValue::numbers3(p.x, p.y, o.rect.z);
  }, 3);

  QueryDef exists;
  exists.name = "exists";
  exists.usage = "exists ADDR";
  exists.minArgs = exists.maxArgs = 1;
  // Uses find, whose result can be null, and turns null into false; addObjectQuery would need a
  // reference to a real object.
  exists.eval = [](Driver& dr, const std::vector<Token>& args) {
    return QueryValue::flag(dr.find(args[0].text) != nullptr);
  };
  d.addQuery(std::move(exists));

  QueryDef pref;
  pref.name = "pref";
  pref.usage = "pref int|float|string KEY";
  pref.minArgs = pref.maxArgs = 2;
  // The label leaves the type out: pref int coins is labelled pref coins.
  pref.label = [](const std::vector<Token>& args) { return "pref " + args[1].text; };
  pref.eval = [](Driver& dr, const std::vector<Token>& args) {
    const std::string type = args[0].text;
    // word() drops the quotes and decodes escapes, so a quoted key can hold spaces. The label
    // above keeps the key as it was typed.
    const std::string key = args[1].word();
    // Fetched before the type is looked at, so a run without a store reports that first, even when
    // the type is wrong too.
    engine::PreferenceStore& s = store(dr);
    if (type == "int") {
      const int v = s.getInt(key);
      return QueryValue::number(v, std::to_string(v));
    }
    if (type == "float") {
      const float v = s.getFloat(key);
      return QueryValue::number(v, formatFloat(v));
    }
    if (type == "string") return QueryValue::quotedText(s.getString(key));
    throw ScriptError("pref: the type is int, float or string, got " + echo(type));
  };
  d.addQuery(std::move(pref));

  QueryDef scene;
  scene.name = "scene";
  scene.usage = "scene";
  scene.eval = [](Driver& dr, const std::vector<Token>&) {
    const std::string& n = dr.world().sceneName();
    return QueryValue::name(n.empty() ? "none" : n);
  };
  d.addQuery(std::move(scene));

  QueryDef get;
  get.name = "get";
  get.usage = "get [ADDR] Type.field";
  get.minArgs = 1;
  get.maxArgs = 2;
  get.eval = getField;
  d.addQuery(std::move(get));

  QueryDef enabled;
  enabled.name = "enabled";
  enabled.usage = "enabled [ADDR] Type";
  enabled.minArgs = 1;
  enabled.maxArgs = 2;
  enabled.eval = [](Driver& dr, const std::vector<Token>& args) {
    // Passes false for allowField, as this asks about the component and not about one of its
    // fields.
    Target t = target(dr, args, false);
    return QueryValue::flag(resolveComponent(dr.world(), t.ref, t.on).enabled());
  };
  d.addQuery(std::move(enabled));

  QueryDef count;
  count.name = "count";
  count.usage = "count Type";
  count.minArgs = count.maxArgs = 1;
  count.eval = [](Driver& dr, const std::vector<Token>& args) {
    const TypeRef ref = requireTypeRef(dr.world(), args[0].text, false);
    const auto n = componentsOf(dr.world(), *ref.type, true).size();
    // The text is made from the integer n, not from the double, so the count prints without
    // decimals.
    return QueryValue::number(static_cast<double>(n), std::to_string(n));
  };
  d.addQuery(std::move(count));

  QueryDef time;
  time.name = "time";
  time.usage = "time";
  time.eval = [](Driver& dr, const std::vector<Token>&) {
    return QueryValue::number(dr.lastFrameTime(), formatFixed(dr.lastFrameTime(), 3));
  };
  d.addQuery(std::move(time));
}

}  // namespace app
