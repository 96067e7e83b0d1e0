/*
 * Turns the text addresses of script lines into objects of the running world, and objects back
 * into addresses. resolveAddress splits the text into segments, finds a starting object from the
 * head (a root, a component type, a label or a search at any depth) and then moves from object to
 * object, one segment at a time. The type helpers parse forms such as Type#i.field[j] and pick the
 * component they mean. AddressMissing says that an address names nothing just now, and the find
 * variants turn it into nullptr; malformed or ambiguous text raises ScriptError, which they let
 * through. AddressCache sits in front and remembers results, misses included, until the tree or
 * the type names change.
 */
#include "app/DriverAddress.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/SceneLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "app/DriverValues.h"

namespace app {

using engine::Component;
using engine::Object;
using engine::TypeInfo;
using engine::World;

namespace {

// An address as messages name it: as written, or by its length when it is too long to echo (the
// part that names nothing is then the one echo, shortened).
std::string addressLabel(std::string_view addr) {
  // An address of exactly kEchoBytes is still written out; one byte more and only its length is
  // given.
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

// Reads a whole non-negative decimal number, or answers nullopt: "12" gives 12, while "", "1x" and
// "-1" are refused. Callers can therefore compare the result with a size without checking for a
// negative index.
std::optional<int> parseIndex(std::string_view s) {
  int v = 0;
  // Nine digits reach at most 999999999, which fits a 32-bit int.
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
    // An escaped character is copied together with its backslash, so \" does not close the quote
    // and segmentName still gets valid JSON to decode. For example "a\"/b"/c splits into "a\"/b"
    // and c.
    if (inQuote && c == '\\' && i + 1 < addr.size()) {
      cur += c;
      cur += addr[++i];
      continue;
    }
    // Quotes count anywhere in a segment, not just at its start, so label="a/b" stays in one
    // piece.
    if (c == '"') inQuote = !inQuote;
    if (c == '/' && !inQuote) {
      out.push_back(std::move(cur));
      // A moved-from string has no guaranteed content, so it is emptied before the next segment is
      // gathered.
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (inQuote) throw ScriptError(addressLabel(addr) + ": unterminated quote");
  // The last segment is added even when empty, so the result has at least one element and
  // resolveAddress may take front(). A trailing slash, as in "A/", leaves an empty segment that
  // segmentName refuses later.
  out.push_back(std::move(cur));
  return out;
}

// A segment as a name: a quoted segment is a JSON string.
std::string segmentName(const std::string& seg, std::string_view addr) {
  if (seg.empty()) throw ScriptError(addressLabel(addr) + ": empty name (two / in a row?)");
  if (seg.front() != '"') return seg;
  // Parsing with exceptions off gives a discarded value for bad JSON, and that is no string
  // either, so the one check below covers both cases.
  nlohmann::json j = nlohmann::json::parse(seg, nullptr, false);
  if (!j.is_string()) throw ScriptError(addressLabel(addr) + ": bad quoted name " + echo(seg));
  return j.get<std::string>();
}

// Children waiting to be destroyed are left out, so the i of a /#i segment counts the remaining
// ones. addressOf takes its indexes from this same list; the two must keep agreeing.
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
  // Positions are collected rather than objects, because the message for several hits lists them
  // as #i.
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
    // Four entries are written out at most: six components give #0 to #3 and then "and 2 more",
    // while exactly four are listed in full.
    if (i == 3 && comps.size() > 4) return out + " and " + std::to_string(comps.size() - 4) + " more";
  }
  return out;
}

// Without a field this is the object carrying the component; with one, it is the object the field
// refers to. Misuse of the field (a list without an index, an index on a non-list, a kind that
// holds no object) is a ScriptError, while an index past the end or an unset reference is
// AddressMissing, since that may change as the game runs.
Object& objectOfTypeRef(World& world, const TypeRef& ref, std::string_view addr) {
  Component& c = resolveComponent(world, ref, nullptr);
  if (ref.field.empty()) return c.object();
  const engine::FieldInfo& f = requireField(ref);
  // A negative size marks a field that is no list. Both mismatches are thrown before the bounds
  // check, so there size is a real length.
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
  // Kinds that never lead to an object. They are listed by exclusion, so a new FieldKind without
  // object references has to be added here or it goes on to objectAt.
  static const FieldKind plain[] = {FieldKind::Int, FieldKind::Float, FieldKind::Bool, FieldKind::String,
                                    FieldKind::IntList, FieldKind::FloatList, FieldKind::StringList,
                                    FieldKind::Sprite, FieldKind::Clip, FieldKind::Controller, FieldKind::Template,
                                    FieldKind::SpriteList, FieldKind::ClipList, FieldKind::ControllerList};
  if (std::find(std::begin(plain), std::end(plain), f.kind) != std::end(plain))
    throw ScriptError(addressLabel(addr) + ": " + ref.typeName + "." + ref.field + " does not refer to an object");
  // An index of -1 stands for a field that is not a list.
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


// --- searches at any depth -------------------------------------------------------------------

// Every live object below `from` (the whole scene when null), in tree order.
void forEachBelow(const World& world, Object* from, const std::function<void(Object&)>& fn) {
  // A std::function rather than a plain lambda, because the walk calls itself by name. Each object
  // is passed to fn before its children, and a child pending destruction is skipped with
  // everything below it.
  std::function<void(Object&)> walk = [&](Object& o) {
    for (Object* c : o.children())
      if (!c->pendingDestroy()) {
        fn(*c);
        walk(*c);
      }
  };
  // The starting object itself is not passed to fn, just what lies below it; with no starting
  // object the roots are visited too.
  if (from) return walk(*from);
  for (Object* r : liveRoots(world)) {
    fn(*r);
    walk(*r);
  }
}

// A label's text as the player reads it: rich-text tags dropped, outer spaces trimmed.
std::string shownText(const std::string& text) {
  // "<b>Play</b> " becomes "Play". A '>' outside a tag is kept, but a '<' that is never closed
  // drops the rest of the text: "2 < 3" reads as "2". Spaces inside the text stay as they are.
  std::string out;
  bool inTag = false;
  for (char c : text) {
    if (c == '<') inTag = true;
    else if (c == '>' && inTag) inTag = false;
    else if (!inTag) out += c;
  }
  const auto a = out.find_first_not_of(" \t\n");
  if (a == std::string::npos) return "";
  return out.substr(a, out.find_last_not_of(" \t\n") - a + 1);
}

// What a label selector names: the button a tap on that label would press (the label's own
// object or the nearest one above carrying a Button), else the label's object.
Object& tapTargetOf(Object& labelObject) {
  // The walk starts at the label's own object and ends at the first Button going up, so an outer
  // button never wins over an inner one.
  for (Object* o = &labelObject; o; o = o->parent())
    if (o->get<engine::Button>()) return *o;
  return labelObject;
}

// The one object the search finds; objects active in the tree are preferred over inactive ones.
Object& pickFound(std::vector<Object*> found, const std::string& what, const Object* from, std::string_view addr) {
  // Inactive matches count only when there is no active one, so a hidden copy of a panel does not
  // make an address ambiguous.
  std::vector<Object*> active;
  for (Object* o : found)
    if (o->activeInTree() && std::find(active.begin(), active.end(), o) == active.end()) active.push_back(o);
  std::vector<Object*> unique;
  // The same object can be found more than once: two labels with equal text under one button both
  // lead to that button. Duplicates are dropped before counting, so this is one match and not an
  // ambiguity.
  for (Object* o : active.empty() ? found : active)
    if (std::find(unique.begin(), unique.end(), o) == unique.end()) unique.push_back(o);
  const std::string where = from ? "below " + from->path() : "in the scene";
  if (unique.empty()) throw AddressMissing(addressLabel(addr) + " names nothing: no " + what + " " + where);
  if (unique.size() > 1) {
    std::string paths;
    for (std::size_t i = 0; i < unique.size() && i < 4; ++i) paths += (i ? " and " : "") + unique[i]->path();
    if (unique.size() > 4) paths += " and " + std::to_string(unique.size() - 4) + " more";
    throw ScriptError(addressLabel(addr) + " is ambiguous: " + std::to_string(unique.size()) + " of " + what + " " +
                      where + " (" + paths + ")");
  }
  return *unique.front();
}

// `label=TEXT`: the segment's text, or nullopt when the segment is no label selector.
std::optional<std::string> labelSelector(const std::string& seg, std::string_view addr) {
  static const std::string prefix = "label=";
  // rfind with position 0 tests whether the segment starts with the prefix, without searching the
  // rest of it.
  if (seg.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string rest = seg.substr(prefix.size());
  if (rest.empty()) throw ScriptError(addressLabel(addr) + ": label= needs the text the player sees");
  // Unquoted text is taken literally up to the end of the segment; text containing a slash has to
  // be quoted, or splitSegments cuts it.
  if (rest.front() != '"') return rest;
  nlohmann::json j = nlohmann::json::parse(rest, nullptr, false);
  if (!j.is_string()) throw ScriptError(addressLabel(addr) + ": bad quoted label " + echo(rest));
  return j.get<std::string>();
}

// The shown text must equal the wanted text exactly, case included. What is collected is the tap
// target of each label, so the result may be an object above the one holding the Text.
Object& findByLabel(const World& world, Object* from, const std::string& text, std::string_view addr) {
  std::vector<Object*> found;
  forEachBelow(world, from, [&](Object& o) {
    if (auto* t = o.get<engine::Text>(); t && shownText(t->text) == text) found.push_back(&tapTargetOf(o));
  });
  return pickFound(std::move(found), "label showing " + quoteJson(text), from, addr);
}

Object& findByName(const World& world, Object* from, const std::string& name, std::string_view addr) {
  std::vector<Object*> found;
  forEachBelow(world, from, [&](Object& o) {
    if (o.name() == name) found.push_back(&o);
  });
  return pickFound(std::move(found), "object named \"" + echo(name) + "\"", from, addr);
}

}  // namespace

// Parses Type, Type#i, Type.field, Type.field[j] and Type#i.field[j]. "Door#2.parts[1]" gives type
// Door, component index 2, field "parts" and element 1, provided Door is registered. An unknown
// type and a malformed tail both answer nullopt, and resolveAddress then tries the text as a
// root's name. Whether the field or the component exists is not checked here.
std::optional<TypeRef> parseTypeRef(const World& world, std::string_view text) {
  const std::size_t cut = text.find_first_of(".#");
  TypeRef ref;
  ref.typeName = std::string(text.substr(0, cut));
  ref.type = world.registry().find(ref.typeName);
  if (!ref.type) return std::nullopt;
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : text.substr(cut);
  if (!rest.empty() && rest.front() == '#') {
    const std::size_t end = rest.find('.');
    // The index ends at the '.' or at the end of the text. In "#2.parts" the dot is at 2, so one
    // character, "2", is parsed.
    ref.componentIndex = parseIndex(rest.substr(1, end == std::string_view::npos ? end : end - 1));
    if (!ref.componentIndex) return std::nullopt;
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  if (!rest.empty()) {
    // Whatever is left begins with '.', either because the type name was cut there or because the
    // index ended there.
    rest.remove_prefix(1);  // '.'
    const std::size_t open = rest.find('[');
    ref.field = std::string(rest.substr(0, open));
    if (ref.field.empty()) return std::nullopt;
    if (open != std::string_view::npos) {
      if (rest.back() != ']') return std::nullopt;
      // The text ends in ']' and has a '[' before it, so it is at least open + 2 long and the
      // subtraction cannot wrap. "parts[]" leaves an empty index, which parseIndex refuses.
      ref.element = parseIndex(rest.substr(open + 1, rest.size() - open - 2));
      if (!ref.element) return std::nullopt;
    }
    // The field was cut at the first '[', so this catches a second dot or a misplaced '#', as in
    // Type.a.b or Type.a#1.
    if (ref.field.find_first_of(".#[]") != std::string::npos) return std::nullopt;
  }
  return ref;
}

// The throwing form of parseTypeRef. That one gives no reason for a failure, so the type name is
// looked up again to tell an unknown type, which gets suggestions, from a bad tail. With
// allowField false, Type#i is still accepted.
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

// Needs ref.type to be set, which holds for any TypeRef that parseTypeRef returned.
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

// The order is that of World::forEachObject, and it is what the i of Type#i counts in. liveOnly
// false adds components that are not live, but destroyed ones and those on objects pending
// destruction stay out either way.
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

// With `on` given, the component is looked up on that object alone and ref.componentIndex plays no
// part. Otherwise the whole world is searched: an explicit index picks among the live components,
// and without one there must be a single candidate.
Component& resolveComponent(World& world, const TypeRef& ref, Object* on) {
  if (on) {
    Component* c = on->get(*ref.type);
    if (!c) throw AddressMissing(on->path() + " has no " + ref.typeName);
    return *c;
  }
  const auto live = componentsOf(world, *ref.type, true);
  // Just live components are counted, so when one stops being live, those after it move down by
  // one index.
  if (ref.componentIndex) {
    if (*ref.componentIndex >= static_cast<int>(live.size()))
      throw AddressMissing(ref.typeName + "#" + std::to_string(*ref.componentIndex) + " names nothing: there are " +
                           std::to_string(live.size()) + " live " + ref.typeName);
    return *live[static_cast<std::size_t>(*ref.componentIndex)];
  }
  // A single live component is taken even if others exist that are not live.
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

void fillHeldFields(World& world) {
  if (auto* scenes = world.service<engine::SceneLibrary>()) scenes->fillHeld(world, true);
}

// nullptr means that the address names nothing now. An ambiguous or malformed address still
// throws, so a wait on it ends at once instead of running out its time.
Object* findAddress(World& world, std::string_view address) {
  try {
    return &resolveAddress(world, address);
  } catch (const AddressMissing&) {
    return nullptr;
  }
}

namespace {

// Whether what an address names depends only on the objects' names and places: no segment is a
// type reference, a label, ** or (at the head) the name of a registered type.
bool namesOnly(const World& world, std::string_view addr) {
  // Errs on the side of false: a plain name that merely contains "**" or "label=" is refused as
  // well, which costs a fresh lookup and never a wrong answer.
  if (addr.empty() || addr.find("**") != std::string_view::npos || addr.find("label=") != std::string_view::npos)
    return false;
  const std::string_view head = addr.substr(0, addr.find('/'));
  // A quoted head passes when its second quote is its last character. One with an escaped quote or
  // a slash inside fails the test and is resolved afresh each time.
  if (head.empty() || head.front() == '"') return head.size() > 1 && head.find('"', 1) == head.size() - 1;
  return head.find_first_of(".#\\") == std::string_view::npos && !world.registry().find(head);
}

}  // namespace

Object& AddressCache::resolve(World& world, std::string_view address) {
  // A different world, a change in its tree or a change in the registered type names can each
  // alter what an address means, so any of them drops all entries. This has to happen before the
  // lookup below.
  if (world.serial() != world_ || world.treeChanges() != changes_ || world.registry().nameChanges() != names_) {
    entries_.clear();
    world_ = world.serial();
    changes_ = world.treeChanges();
    names_ = world.registry().nameChanges();
  }
  // Only addresses of names only are kept, and whether one is stays so while the names do.
  if (auto it = entries_.find(address); it != entries_.end()) {
    // Object id 0 marks a remembered miss. The stored message is thrown again, so waiting for an
    // absent object does not repeat the search and its suggestions every frame.
    if (it->second.object == 0) throw AddressMissing(it->second.missing);
    // If the id no longer leads to an object, control falls through and the address is resolved
    // anew, overwriting the old entry.
    if (Object* o = world.object(it->second.object)) return *o;
  }
  if (!namesOnly(world, address)) return resolveAddress(world, address);
  constexpr std::size_t kKept = 256;  // a script names a few dozen; a generated one may name more
  // The whole table is dropped when full, rather than its oldest entry; the addresses still in use
  // come back with their next lookup.
  if (entries_.size() >= kKept) entries_.clear();
  try {
    Object& o = resolveAddress(world, address);
    entries_[std::string(address)] = {o.id(), ""};
    return o;
  } catch (const AddressMissing& e) {
    // Misses alone are kept here. A ScriptError, such as an ambiguous name, passes through and
    // leaves no entry.
    entries_[std::string(address)] = {0, e.what()};
    throw;
  }
}

Object* AddressCache::find(World& world, std::string_view address) {
  try {
    return &resolve(world, address);
  } catch (const AddressMissing&) {
    return nullptr;
  }
}

// The head is tried as **, a label, a quoted root name, a type reference and last a bare root
// name. The order matters: a bare head that parses as a type is not read as a plain root name, and
// quoting it forces the root. Each further segment starts from the object found so far, so
// "Menu/Panel/.." ends at Menu.
Object& resolveAddress(World& world, std::string_view addr) {
  if (addr.empty()) throw ScriptError("empty address");
  const std::vector<std::string> segs = splitSegments(addr);
  Object* cur = nullptr;
  const std::string& head = segs.front();
  const std::vector<Object*> roots = liveRoots(world);
  std::size_t first = 1;
  if (head == "**") {
    if (segs.size() < 2) throw ScriptError(addressLabel(addr) + ": ** is followed by /Name or /label=TEXT");
    const std::string& seg = segs[1];
    const auto label = labelSelector(seg, addr);
    cur = label ? &findByLabel(world, nullptr, *label, addr) : &findByName(world, nullptr, segmentName(seg, addr), addr);
    // ** used up the segment after it as well, so the walk starts at the third.
    first = 2;
  } else if (auto label = labelSelector(head, addr)) {
    cur = &findByLabel(world, nullptr, *label, addr);
  } else if (head.empty() || head.front() == '"') {
    const std::string name = segmentName(head, addr);
    cur = pickByName(roots, name, nullptr, addr);
    if (!cur) {
      const std::string near = joinNames(nearestNames(name, namesOf(roots)));
      throw AddressMissing(addressLabel(addr) + " names nothing: no root \"" + echo(name) + "\"" +
                           (near.empty() ? "" : "; nearest roots: " + near));
    }
  } else if (auto ref = parseTypeRef(world, head)) {
    // Only a bare type name can clash with a root here; with an index or a field the head is taken
    // as a type reference.
    Object* root = ref->field.empty() && !ref->componentIndex ? pickByName(roots, head, nullptr, addr) : nullptr;
    if (root) {
      // A root with the name of a type: refuse when the type names another object.
      auto live = componentsOf(world, *ref->type, true);
      // The clash is refused when exactly one live component exists and sits on another object.
      // With none or several live, the root is taken.
      if (live.size() == 1 && &live.front()->object() != root)
        throw ScriptError(addressLabel(addr) + " is ambiguous: the root \"" + head + "\" and the " + head +
                          " on " + live.front()->object().path() + "; quote the name for the root");
      cur = root;
    } else {
      try {
        cur = &objectOfTypeRef(world, *ref, addr);
      } catch (const AddressMissing& e) {
        // Messages of objectOfTypeRef already start with "address ", while those of
        // resolveComponent do not. The prefix is added just to the latter, so Door/Knob reads
        // "address Door/Knob names nothing: no Door in the scene".
        throw AddressMissing(std::string(e.what()).rfind("address ", 0) == 0
                                 ? e.what()
                                 : addressLabel(addr) + " names nothing: " + e.what());
      }
    }
  } else {
    cur = pickByName(roots, head, nullptr, addr);
    if (!cur) {
      std::vector<std::string> names = namesOf(roots);
      // A mistyped head may have meant a root or a type, so suggestions are drawn from both.
      for (auto& t : typeNames(world)) names.push_back(t);
      const std::string near = joinNames(nearestNames(head, names));
      throw AddressMissing(addressLabel(addr) + " names nothing: no root or component type \"" + echo(head) + "\"" +
                           (near.empty() ? "" : "; nearest: " + near));
    }
  }
  // cur is set from here on, since each branch above either found an object or threw.
  for (std::size_t i = first; i < segs.size(); ++i) {
    const std::string& seg = segs[i];
    if (seg == "**") {
      if (i + 1 == segs.size()) throw ScriptError(addressLabel(addr) + ": ** is followed by /Name or /label=TEXT");
      // Advances i past the segment that ** applies to, so the loop does not read it again as a
      // child. The search covers what is below cur, not cur itself.
      const std::string& next = segs[++i];
      const auto label = labelSelector(next, addr);
      cur = label ? &findByLabel(world, cur, *label, addr) : &findByName(world, cur, segmentName(next, addr), addr);
      continue;
    }
    // A label segment searches at any depth below cur, so Menu/label=Play does not need the
    // objects in between.
    if (auto label = labelSelector(seg, addr)) {
      cur = &findByLabel(world, cur, *label, addr);
      continue;
    }
    // Tested before names, so a child really called ".." has to be written in quotes. The same
    // goes for names beginning with '#'.
    if (seg == "..") {
      if (!cur->parent())
        throw AddressMissing(addressLabel(addr) + " names nothing: " + cur->path() + " is a root");
      cur = cur->parent();
      continue;
    }
    const std::vector<Object*> kids = liveChildren(*cur);
    // A lone "#" leaves no digits and is a ScriptError, while an index past the last child is
    // AddressMissing, as that child may still appear.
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
      // nearestNames has no distance limit, so an empty suggestion list means there were no
      // children to suggest.
      throw AddressMissing(addressLabel(addr) + " names nothing: " + cur->path() + " has no child \"" + echo(name) +
                           "\"" + (near.empty() ? " (it has no children)" : "; nearest: " + near));
    }
    cur = next;
  }
  return *cur;
}

// Builds the address from the root down, using a name where it is unique among its siblings and an
// index where it is not.
std::string addressOf(const World& world, const Object& object) {
  auto plain = [](const std::string& n) {
    // These names would be read as something else by resolveAddress (a parent step, a deep search,
    // an index, a quoted name or a label), so they have to be quoted.
    if (n.empty() || n == ".." || n == "**" || n.front() == '#' || n.front() == '"' || n.rfind("label=", 0) == 0) return false;
    return n.find_first_of(" \t/\"[{") == std::string::npos;
  };
  auto quoted = [](const std::string& n) { return quoteJson(n); };
  std::vector<const Object*> chain;
  // Gathered from the object upwards and then read in reverse, which puts the root first.
  for (const Object* o = &object; o; o = o->parent()) chain.push_back(o);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Object* o = *it;
    if (it == chain.rbegin()) {
      // A bare root name that is also a component type would be taken as the type, so it is
      // quoted.
      const bool typeName = world.registry().find(o->name()) != nullptr;
      out = plain(o->name()) && !typeName ? o->name() : quoted(o->name());
      continue;
    }
    const std::vector<Object*> kids = liveChildren(*o->parent());
    // With live children Slot, Slot and Icon, the second Slot is written /#1 and Icon is written
    // /Icon.
    const auto same = std::count_if(kids.begin(), kids.end(), [&](Object* k) { return k->name() == o->name(); });
    if (same == 1) {
      out += "/" + (plain(o->name()) ? o->name() : quoted(o->name()));
      continue;
    }
    const auto at = std::find(kids.begin(), kids.end(), o) - kids.begin();
    out += "/#" + std::to_string(at);
  }
  return out;
}

// Returns up to `count` distinct names, closest first, by edit distance with ASCII case ignored.
// "Buton" is 1 away from "Button", and "play" is 0 away from "Play". However far off they are,
// names are still offered.
std::vector<std::string> nearestNames(std::string_view wanted, const std::vector<std::string>& names, std::size_t count) {
  auto distance = [](std::string_view a, std::string_view b) {
    // Two rows are enough for the table: prev holds the distances for one character less of a, row
    // those being filled in.
    std::vector<std::size_t> prev(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        const std::size_t sub = prev[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
        row[j] = std::min({prev[j] + 1, row[j - 1] + 1, sub});
      }
      // After the swap prev is the row just finished. The result is therefore read from prev,
      // which also holds for an empty a, where the loop never runs.
      std::swap(prev, row);
    }
    return prev[b.size()];
  };
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const auto& n : names) {
    // Siblings may share a name, and a repeated one would take up a place in the short list.
    if (std::any_of(scored.begin(), scored.end(), [&](auto& s) { return s.second == n; })) continue;
    // Both texts are cut to 256 bytes, since the work grows with the product of their lengths.
    scored.emplace_back(distance(wanted.substr(0, 256), std::string_view(n).substr(0, 256)), n);
  }
  // The stable sort keeps names at equal distance in the order they were given, so messages come
  // out the same from run to run for the same input.
  std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < scored.size() && i < count; ++i) out.push_back(scored[i].second);
  return out;
}

}  // namespace app
