#include "app/DriverAddress.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace app {

using engine::Component;
using engine::Object;
using engine::TypeInfo;
using engine::World;

namespace {

// An address as messages name it: as written, or by its length when it is too long to echo (the
// part that names nothing is then the one echo, shortened).
std::string addressLabel(std::string_view addr) {
  if (addr.size() <= kEchoBytes) return "address " + std::string(addr);
  return "address of " + std::to_string(addr.size()) + " bytes";
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::optional<int> parseIndex(std::string_view s) {
  int v = 0;
  if (s.empty() || s.size() > 9) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

// Splits at '/' outside double quotes.
std::vector<std::string> splitSegments(std::string_view addr) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuote = false;
  for (std::size_t i = 0; i < addr.size(); ++i) {
    const char c = addr[i];
    if (inQuote && c == '\\' && i + 1 < addr.size()) {
      cur += c;
      cur += addr[++i];
      continue;
    }
    if (c == '"') inQuote = !inQuote;
    if (c == '/' && !inQuote) {
      out.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (inQuote) throw ScriptError(addressLabel(addr) + ": unterminated quote");
  out.push_back(std::move(cur));
  return out;
}

// A segment as a name: a quoted segment is a JSON string.
std::string segmentName(const std::string& seg, std::string_view addr) {
  if (seg.empty()) throw ScriptError(addressLabel(addr) + ": empty name (two / in a row?)");
  if (seg.front() != '"') return seg;
  nlohmann::json j = nlohmann::json::parse(seg, nullptr, false);
  if (!j.is_string()) throw ScriptError(addressLabel(addr) + ": bad quoted name " + echo(seg));
  return j.get<std::string>();
}

std::vector<Object*> liveChildren(const Object& o) {
  std::vector<Object*> out;
  for (Object* c : o.children())
    if (!c->pendingDestroy()) out.push_back(c);
  return out;
}

std::vector<Object*> liveRoots(const World& w) {
  std::vector<Object*> out;
  for (Object* r : w.roots())
    if (!r->pendingDestroy()) out.push_back(r);
  return out;
}

std::vector<std::string> namesOf(const std::vector<Object*>& objs) {
  std::vector<std::string> out;
  for (Object* o : objs) out.push_back(o->name());
  return out;
}

// The one object named `name` among `candidates`; nullptr when none, ScriptError when several.
// `parent` is the object whose children these are, nullptr for the roots; its path goes into
// the message only, so a waitfor that resolves its address every frame does not build it.
Object* pickByName(const std::vector<Object*>& candidates, const std::string& name, const Object* parent,
                   std::string_view addr) {
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (candidates[i]->name() == name) hits.push_back(i);
  if (hits.size() > 1) {
    std::string which;
    for (std::size_t h : hits) which += (which.empty() ? "#" : " and #") + std::to_string(h);
    const std::string where = parent ? parent->path() : "the scene";
    throw ScriptError(addressLabel(addr) + " is ambiguous: " + where + " has " +
                      std::to_string(hits.size()) + " objects named \"" + echo(name) + "\" (" + which +
                      "); use /#i to pick one");
  }
  return hits.empty() ? nullptr : candidates[hits.front()];
}

std::string describeList(const std::vector<Component*>& comps) {
  std::string out;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i) out += " and ";
    out += "#" + std::to_string(i) + " on " + comps[i]->object().path();
    if (i == 3 && comps.size() > 4) return out + " and " + std::to_string(comps.size() - 4) + " more";
  }
  return out;
}

Object& objectOfTypeRef(World& world, const TypeRef& ref, std::string_view addr) {
  Component& c = resolveComponent(world, ref, nullptr);
  if (ref.field.empty()) return c.object();
  const engine::FieldInfo& f = requireField(ref);
  const int size = f.size(c);
  if (size >= 0 && !ref.element)
    throw ScriptError(addressLabel(addr) + ": " + ref.typeName + "." + ref.field + " is a list; give an element as " +
                      ref.typeName + "." + ref.field + "[i]");
  if (size < 0 && ref.element)
    throw ScriptError(addressLabel(addr) + ": " + ref.typeName + "." + ref.field + " is not a list");
  if (ref.element && *ref.element >= size)
    throw AddressMissing(addressLabel(addr) + " names nothing: " + ref.typeName + "." + ref.field + " has " +
                         std::to_string(size) + " elements");
  using engine::FieldKind;
  static const FieldKind plain[] = {FieldKind::Int, FieldKind::Float, FieldKind::Bool, FieldKind::String,
                                    FieldKind::IntList, FieldKind::FloatList, FieldKind::StringList,
                                    FieldKind::Sprite, FieldKind::Clip, FieldKind::Controller, FieldKind::Template,
                                    FieldKind::SpriteList, FieldKind::ClipList, FieldKind::ControllerList};
  if (std::find(std::begin(plain), std::end(plain), f.kind) != std::end(plain))
    throw ScriptError(addressLabel(addr) + ": " + ref.typeName + "." + ref.field + " does not refer to an object");
  Object* o = f.objectAt(c, ref.element ? *ref.element : -1);
  if (!o) throw AddressMissing(addressLabel(addr) + " names nothing: " + ref.typeName + "." + ref.field +
                               (ref.element ? "[" + std::to_string(*ref.element) + "]" : "") + " is none");
  return *o;
}

std::vector<std::string> typeNames(const World& w) {
  std::vector<std::string> out;
  for (const TypeInfo* t : w.registry().all()) out.push_back(t->name);
  return out;
}

}  // namespace

std::optional<TypeRef> parseTypeRef(const World& world, std::string_view text) {
  const std::size_t cut = text.find_first_of(".#");
  TypeRef ref;
  ref.typeName = std::string(text.substr(0, cut));
  ref.type = world.registry().find(ref.typeName);
  if (!ref.type) return std::nullopt;
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : text.substr(cut);
  if (!rest.empty() && rest.front() == '#') {
    const std::size_t end = rest.find('.');
    ref.componentIndex = parseIndex(rest.substr(1, end == std::string_view::npos ? end : end - 1));
    if (!ref.componentIndex) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  if (!rest.empty()) {
    rest.remove_prefix(1);  // '.'
    const std::size_t open = rest.find('[');
    ref.field = std::string(rest.substr(0, open));
    if (ref.field.empty()) return std::nullopt;
    if (open != std::string_view::npos) {
      if (rest.back() != ']') return std::nullopt;
      ref.element = parseIndex(rest.substr(open + 1, rest.size() - open - 2));
      if (!ref.element) return std::nullopt;
    }
    if (ref.field.find_first_of(".#[]") != std::string::npos) return std::nullopt;
  }
  return ref;
}

TypeRef requireTypeRef(const World& world, std::string_view text, bool allowField) {
  auto ref = parseTypeRef(world, text);
  if (!ref) {
    const std::string name(text.substr(0, text.find_first_of(".#")));
    if (!world.registry().find(name)) {
      std::string near = joinNames(nearestNames(name, typeNames(world)));
      throw ScriptError("no component type \"" + echo(name) + "\"" + (near.empty() ? "" : "; nearest: " + near));
    }
    throw ScriptError("\"" + echo(text) + "\" is not Type, Type#i, Type.field or Type.field[i]");
  }
  if (!allowField && !ref->field.empty()) throw ScriptError("expected a component type, got " + echo(text));
  return *ref;
}

const engine::FieldInfo& requireField(const TypeRef& ref) {
  const engine::FieldInfo* f = ref.type->field(ref.field);
  if (!f) {
    std::vector<std::string> names;
    for (const auto& fi : ref.type->root().fields) names.push_back(fi.name);
    const std::string near = joinNames(nearestNames(ref.field, names));
    throw ScriptError(ref.typeName + " has no field \"" + echo(ref.field) + "\"" + (near.empty() ? "" : "; nearest: " + near));
  }
  return *f;
}

std::vector<Component*> componentsOf(const World& world, const TypeInfo& type, bool liveOnly) {
  std::vector<Component*> out;
  world.forEachObject([&](Object& o) {
    if (o.pendingDestroy()) return;
    for (const auto& c : o.components()) {
      if (c->isDestroyed() || !type.describes(*c)) continue;
      if (liveOnly && !c->live()) continue;
      out.push_back(c.get());
    }
  });
  return out;
}

Component& resolveComponent(World& world, const TypeRef& ref, Object* on) {
  if (on) {
    Component* c = on->get(*ref.type);
    if (!c) throw AddressMissing(on->path() + " has no " + ref.typeName);
    return *c;
  }
  const auto live = componentsOf(world, *ref.type, true);
  if (ref.componentIndex) {
    if (*ref.componentIndex >= static_cast<int>(live.size()))
      throw AddressMissing(ref.typeName + "#" + std::to_string(*ref.componentIndex) + " names nothing: there are " +
                           std::to_string(live.size()) + " live " + ref.typeName);
    return *live[static_cast<std::size_t>(*ref.componentIndex)];
  }
  if (live.size() == 1) return *live.front();
  if (live.size() > 1)
    throw ScriptError(ref.typeName + " is ambiguous: " + std::to_string(live.size()) + " live ones (" + describeList(live) +
                      "); use " + ref.typeName + "#i");
  // None live: a disabled or inactive one still answers, when there is exactly one.
  const auto all = componentsOf(world, *ref.type, false);
  if (all.size() == 1) return *all.front();
  if (all.empty()) throw AddressMissing("no " + ref.typeName + " in the scene");
  throw ScriptError(ref.typeName + " is ambiguous: none live and " + std::to_string(all.size()) + " others (" +
                    describeList(all) + ")");
}

Object* findAddress(World& world, std::string_view address) {
  try {
    return &resolveAddress(world, address);
  } catch (const AddressMissing&) {
    return nullptr;
  }
}

Object& resolveAddress(World& world, std::string_view addr) {
  if (addr.empty()) throw ScriptError("empty address");
  const std::vector<std::string> segs = splitSegments(addr);
  Object* cur = nullptr;
  const std::string& head = segs.front();
  const std::vector<Object*> roots = liveRoots(world);
  if (head.empty() || head.front() == '"') {
    const std::string name = segmentName(head, addr);
    cur = pickByName(roots, name, nullptr, addr);
    if (!cur) {
      const std::string near = joinNames(nearestNames(name, namesOf(roots)));
      throw AddressMissing(addressLabel(addr) + " names nothing: no root \"" + echo(name) + "\"" +
                           (near.empty() ? "" : "; nearest roots: " + near));
    }
  } else if (auto ref = parseTypeRef(world, head)) {
    Object* root = ref->field.empty() && !ref->componentIndex ? pickByName(roots, head, nullptr, addr) : nullptr;
    if (root) {
      // A root with the name of a type: refuse when the type names another object.
      auto live = componentsOf(world, *ref->type, true);
      if (live.size() == 1 && &live.front()->object() != root)
        throw ScriptError(addressLabel(addr) + " is ambiguous: the root \"" + head + "\" and the " + head +
                          " on " + live.front()->object().path() + "; quote the name for the root");
      cur = root;
    } else {
      try {
        cur = &objectOfTypeRef(world, *ref, addr);
      } catch (const AddressMissing& e) {
        throw AddressMissing(std::string(e.what()).rfind("address ", 0) == 0
                                 ? e.what()
                                 : addressLabel(addr) + " names nothing: " + e.what());
      }
    }
  } else {
    cur = pickByName(roots, head, nullptr, addr);
    if (!cur) {
      std::vector<std::string> names = namesOf(roots);
      for (auto& t : typeNames(world)) names.push_back(t);
      const std::string near = joinNames(nearestNames(head, names));
      throw AddressMissing(addressLabel(addr) + " names nothing: no root or component type \"" + echo(head) + "\"" +
                           (near.empty() ? "" : "; nearest: " + near));
    }
  }
  for (std::size_t i = 1; i < segs.size(); ++i) {
    const std::string& seg = segs[i];
    if (seg == "..") {
      if (!cur->parent())
        throw AddressMissing(addressLabel(addr) + " names nothing: " + cur->path() + " is a root");
      cur = cur->parent();
      continue;
    }
    const std::vector<Object*> kids = liveChildren(*cur);
    if (!seg.empty() && seg.front() == '#') {
      auto index = parseIndex(std::string_view(seg).substr(1));
      if (!index) throw ScriptError(addressLabel(addr) + ": " + echo(seg) + " is not a child index (#0, #1, ...)");
      if (*index >= static_cast<int>(kids.size()))
        throw AddressMissing(addressLabel(addr) + " names nothing: " + cur->path() + " has " +
                             std::to_string(kids.size()) + " children");
      cur = kids[static_cast<std::size_t>(*index)];
      continue;
    }
    const std::string name = segmentName(seg, addr);
    Object* next = pickByName(kids, name, cur, addr);
    if (!next) {
      const std::string near = joinNames(nearestNames(name, namesOf(kids)));
      throw AddressMissing(addressLabel(addr) + " names nothing: " + cur->path() + " has no child \"" + echo(name) +
                           "\"" + (near.empty() ? " (it has no children)" : "; nearest: " + near));
    }
    cur = next;
  }
  return *cur;
}

std::vector<std::string> nearestNames(std::string_view wanted, const std::vector<std::string>& names, std::size_t count) {
  auto distance = [](std::string_view a, std::string_view b) {
    std::vector<std::size_t> prev(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        const std::size_t sub = prev[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
        row[j] = std::min({prev[j] + 1, row[j - 1] + 1, sub});
      }
      std::swap(prev, row);
    }
    return prev[b.size()];
  };
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& n : names) {
    if (std::any_of(scored.begin(), scored.end(), [&](auto& s) { return s.second == n; })) continue;
    scored.emplace_back(distance(wanted.substr(0, 256), std::string_view(n).substr(0, 256)), n);
  }
  std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(scored[i].second);
  return out;
}

}  // namespace app
