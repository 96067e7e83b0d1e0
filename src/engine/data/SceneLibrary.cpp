/*
 * Builds the objects of a World from JSON scene and template files. A scene's defines are merged
 * over its template's, overrides edit a copy of the objects, and "${NAME}" texts and "$data"
 * directives are expanded, either up front or value by value as the objects are made. buildNodes
 * then works in two passes: it makes objects and components first and sets their fields after, so
 * a field can refer to an object made later. Fields that read a held-back file get a temporary
 * value and wait in heldFields_ until fillHeld sets them again.
 */
#include "engine/data/SceneLibrary.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "engine/core/JsonNumbers.h"
#include "engine/core/Refs.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/DataFile.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Carries a mistake found in a file up to a method that can say where it is: buildFile,
// applyOverrides, buildNodes, fillHeld and instantiate catch it and add the file's name or the
// override's index.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds that keep a mistaken file from exhausting the stack or the memory. The files' own
// nesting is bounded when they are parsed (kMaxJsonDepth); overrides can add to it.
constexpr int kMaxObjectDepth = 128;
constexpr int kMaxExpandDepth = 2 * kMaxJsonDepth;
// The limit on repeated expansion does not bound the size by itself: a define that names the next
// one ten times, and so on down, grows about tenfold with each pass.
constexpr std::size_t kMaxExpandedText = 1 << 20;
constexpr int kMaxPad = 1000;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// "${NAME}" references in s, in order: (position, length, name).
struct VarRef {
  std::size_t pos, len;
  std::string name;
};
std::vector<VarRef> varRefs(const std::string& s) {
  auto head = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  auto tail = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::vector<VarRef> refs;
  // The search goes on one byte past each "${", so a broken start does not hide a good one: in
  // "${${A}" the first is passed over and "${A}" at position 2 is found. An unclosed "${A" or a
  // "${1}" is no reference and stays plain text.
  for (std::size_t at = s.find("${"); at != std::string::npos; at = s.find("${", at + 1)) {
    std::size_t end = at + 2;
    if (end >= s.size() || !head(s[end])) continue;
    while (end < s.size() && tail(s[end])) ++end;
    if (end < s.size() && s[end] == '}') refs.push_back({at, end + 1 - at, s.substr(at + 2, end - at - 2)});
  }
  return refs;
}



// Resolves paths against the roots made by one build, so a template's references stay inside it.
class ScopeContext : public LoadContext {
 public:
  ScopeContext(World& w, AssetStore& a, const std::vector<Object*>& roots, Object* parent)
      : world_(w), assets_(a), roots_(roots), parent_(parent) {}
  World& world() override { return world_; }
  // Walks the path part by part. The first part is matched against the roots, or is ".." for the
  // object the build was put under; each later part goes to a child or, for "..", up to the
  // parent. With a root Menu, "Menu/Title" finds Menu and then its child Title. A step that leads
  // nowhere throws FieldError with the whole path.
  Object* object(std::string_view path) override {
    Object* cur = nullptr;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string_view::npos) end = path.size();
      const std::string_view part = path.substr(start, end - start);
      if (!cur) {
        for (Object* r : roots_)
          if (r->name() == part) { cur = r; break; }
        if (!cur && parent_ && part == "..") cur = parent_;
      } else {
        cur = part == ".." ? cur->parent() : cur->findChild(part);
      }
      if (!cur) throw FieldError("no object at path \"" + std::string(path) + "\"");
      start = end + 1;
    }
    return cur;
  }
  const Sprite* sprite(std::string_view n) override { return assets_.sprite(n); }
  const AudioClip* clip(std::string_view n) override { return assets_.clip(n); }
  // A controller that fails to load is a field error carrying the store's reason, as is a
  // template; sprite and clip hand back whatever the store returns.
  const AnimatorController* controller(std::string_view n) override {
    const AnimatorController* c = assets_.controller(n);
    if (!c) throw FieldError("animator controller \"" + std::string(n) + "\" cannot be loaded: " + assets_.lastError());
    return c;
  }
  const SceneTemplate* sceneTemplate(std::string_view n) override {
    const SceneTemplate* t = assets_.sceneTemplate(n);
    if (!t) throw FieldError("template \"" + std::string(n) + "\": " + assets_.lastError());
    return t;
  }

 private:
  World& world_;
  AssetStore& assets_;
  const std::vector<Object*>& roots_;
  Object* parent_;
};

float readFloat(const json& j, const std::string& what) {
  if (!j.is_number()) throw BuildError("rect " + what + ": expected a number, got " + describeJsonType(j));
  const auto n = numberAs<float>(j);
  if (!n) throw BuildError("rect " + what + ": " + j.dump() + " is out of range");
  return *n;
}

Vec2 readVec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw BuildError("rect " + what + ": expected [x, y]");
  return {readFloat(j[0], what), readFloat(j[1], what)};
}

// The order of the reads below decides which key wins, not the order in the file: stretch sets
// both anchors and the size, anchor then sets both anchors, and anchorMin, anchorMax and size
// replace their own part. {"stretch": true, "anchorMax": [1, 0.5]} ends with anchors (0, 0) and
// (1, 0.5) and size (0, 0). An absent key leaves what the RectTransform had.
void readRect(RectTransform& r, const json& j) {
  static const std::set<std::string> keys = {"anchorMin", "anchorMax", "anchor", "stretch", "pivot",
                                             "offset", "size", "scale", "rotation", "z"};
  if (!j.is_object()) throw BuildError("rect: expected an object");
  for (const auto& kv_ : j.items()) {
    const std::string& k = kv_.key();
    if (!keys.count(k)) throw BuildError("rect: unknown key \"" + k + "\"");
  }
  if (j.contains("stretch") && !j["stretch"].is_boolean()) throw BuildError("rect stretch: expected true or false");
  if (j.value("stretch", false)) {
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.size = {0, 0};
  }
  if (j.contains("anchor")) r.anchorMin = r.anchorMax = readVec2(j["anchor"], "anchor");
  if (j.contains("anchorMin")) r.anchorMin = readVec2(j["anchorMin"], "anchorMin");
  if (j.contains("anchorMax")) r.anchorMax = readVec2(j["anchorMax"], "anchorMax");
  if (j.contains("pivot")) r.pivot = readVec2(j["pivot"], "pivot");
  if (j.contains("offset")) r.offset = readVec2(j["offset"], "offset");
  if (j.contains("size")) r.size = readVec2(j["size"], "size");
  if (j.contains("scale")) r.scale = readVec2(j["scale"], "scale");
  if (j.contains("rotation")) r.rotation = readFloat(j["rotation"], "rotation");
  if (j.contains("z")) r.z = readFloat(j["z"], "z");
}

// Follows names down the objects as they stand before expansion: "Stage/Panel" looks for Stage in
// the top list, then for Panel in its children, and the first of two equal names is taken. Each
// object passed gets a "children" list if it has none, which applyOverride counts on. The pointer
// is good only until a list it lies in changes size.
json* findNode(json& objects, std::string_view path) {
  json* list = &objects;
  json* found = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string part(path.substr(start, end - start));
    found = nullptr;
    if (list && list->is_array())
      for (auto& o : *list)
        if (o.is_object() && o.value("name", json()) == part) { found = &o; break; }
    if (!found) return nullptr;
    if (!found->contains("children")) (*found)["children"] = json::array();
    list = &(*found)["children"];
    start = end + 1;
  }
  return found;
}

// Whether a place in the expanded objects ("/0/children/2/components/1/SelfText/3") is inside a
// component's field: only there can a value wait for a held-back file (a name, a rect or a
// component's type is needed to build the object at all).
bool inComponentField(const std::string& where) {
  const std::size_t at = where.find("/components/");
  if (at == std::string::npos) return false;
  std::size_t p = at + std::string_view("/components/").size();
  const std::size_t digits = p;
  while (p < where.size() && std::isdigit(static_cast<unsigned char>(where[p]))) ++p;
  // A place that ends at the component itself, as "/0/components/1", has no field key and is
  // refused.
  if (p == digits || p >= where.size() || where[p] != '/') return false;
  const std::string_view key = std::string_view(where).substr(p + 1, where.find('/', p + 1) - p - 1);
  return !key.empty() && key != "type" && key != "enabled";
}

// Whether the value is a text that names a define: the one kind of leaf expansion changes.
bool namesDefine(const json& v) {
  // Looks just for "${", which is cheaper than finding whole references; a text such as "${1}"
  // passes too and comes out of the expansion unchanged.
  return v.is_string() && v.get_ref<const std::string&>().find("${") != std::string::npos;
}

// The define a text names whole ("${FILES}") when it is not a text itself: expanding the text
// gives that value as it is.
const json* wholeDefine(const json& v, const json& defines) {
  if (!v.is_string()) return nullptr;
  const std::string& s = v.get_ref<const std::string&>();
  const std::vector<VarRef> refs = varRefs(s);
  // One reference as long as the text means nothing stands around it. A define that is itself a
  // text gives null below, because it may name other defines and has to go through expandText.
  if (refs.size() != 1 || refs[0].len != s.size()) return nullptr;
  const auto it = defines.find(refs[0].name);
  return it != defines.end() && !it->is_string() ? &*it : nullptr;
}

// An object an override took out ("remove": true); expanding a list drops it.
bool removed(const json& v) { return v.is_object() && v.contains("$removed") && v["$removed"] == true; }

// Whether the value holds a placeholder expandData left for a held-back file.
bool hasPlaceholder(const json& v) {
  if (v.is_object() && v.size() == 2 && v.contains("$held") && v.contains("value")) return true;
  if (v.is_structured())
    for (const auto& e : v)
      if (hasPlaceholder(e)) return true;
  return false;
}

// Adds to `out` every list and object whose expansion could change it: one holding a text that
// names a define, a "$data" directive or an object marked "$removed" (its list drops it).
// Anything else is copied whole, which is far cheaper than rebuilding it key by key, and most
// of a template is such values. Returns whether v could change; `height` is how deep it nests.
bool markChanging(const json& v, std::unordered_set<const json*>& out, int& height) {
  // A number or text has height 0, [] has 1 and [[1]] has 2. Callers add the depth they start at
  // and compare the sum with kMaxExpandDepth.
  height = 0;
  if (v.is_string()) return namesDefine(v);
  if (!v.is_structured()) return false;
  bool changes = false;
  int below = 0;
  auto visit = [&](const json& e) {
    int h = 0;
    // The call comes first in the ||, so it runs for every child even once a change is known; the
    // other way round, later children would be missing from the set and be copied unexpanded.
    changes = markChanging(e, out, h) || changes;
    below = std::max(below, h);
  };
  if (v.is_object()) {
    const auto& o = v.get_ref<const json::object_t&>();
    changes = o.count("$data") || o.count("$removed");
    for (const auto& kv : o) visit(kv.second);
  } else {
    for (const auto& e : v.get_ref<const json::array_t&>()) visit(e);
  }
  height = below + 1;
  // The set holds addresses, so it is good only while the value is neither edited nor moved.
  if (changes) out.insert(&v);
  return changes;
}

// A component made in the first pass of buildNodes, whose fields the second pass sets. The node is
// not owned: it points into a parsed file, the caller's expanded tree or the local list of
// expanded values, which all have to stay in place until then.
struct PendingFields {
  Component* component;
  const json* node;
  std::string objectPath;
};

}  // namespace

bool insideDataFolder(const std::string& rel) {
  // Split by hand: a level's captions name a dozen files in each of fifty fields, and a
  // filesystem path splits its text into a list of paths first.
  if (rel.empty() || rel.front() == '/') return false;
  // The bound includes the end of the text, so the last part is looked at too: "a/.." is refused,
  // while "a/..b" passes because no part is exactly "..".
  for (std::size_t start = 0; start <= rel.size();) {
    std::size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (std::string_view(rel).substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

SceneLibrary::SceneLibrary(AssetStore& assets, Registry& registry, Log& log)
    : assets_(assets), registry_(registry), log_(log) {}

bool SceneLibrary::loadBuild(std::string_view buildName, std::string& error) {
  const std::string rel = "builds/" + std::string(buildName) + ".json";
  const json* j = assets_.json(rel);
  if (!j) {
    error = "build " + std::string(buildName) + ": " + assets_.lastError();
    return false;
  }
  if (!j->is_object() || !(*j)["scenes"].is_array() || (*j)["scenes"].empty()) {
    error = "build " + assets_.pathOf(rel) + ": expected {\"scenes\": [names]}";
    return false;
  }
  // The names are gathered in a local list and moved into scenes_ once all have passed, so a bad
  // entry leaves the earlier list as it was.
  std::vector<std::string> scenes;
  for (const auto& s : (*j)["scenes"]) {
    if (!s.is_string()) {
      error = "build " + assets_.pathOf(rel) + ": every scene is a name";
      return false;
    }
    scenes.push_back(s.get<std::string>());
  }
  scenes_ = std::move(scenes);
  return true;
}

int SceneLibrary::sceneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string SceneLibrary::sceneName(int index) const {
  return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)] : "";
}

// A name found in both folders is taken from scenes/. When neither has it, the scenes/ path is
// returned all the same, and the failure shows when buildFile asks for the file.
std::string SceneLibrary::sceneFile(std::string_view name) const {
  for (const char* dir : {"scenes/", "scenes/levels/"}) {
    std::string rel = dir + std::string(name) + ".json";
    if (pathExists(assets_.pathOf(rel))) return rel;
  }
  return "scenes/" + std::string(name) + ".json";
}

bool SceneLibrary::build(std::string_view name, World& world, std::string& error) {
  if (sceneIndex(name) < 0) {
    error = "scene " + std::string(name) + ": not in the build";
    return false;
  }
  return buildFile(sceneFile(name), world, error);
}

// Takes two ways to the objects. With overrides the lists are copied, edited and expanded before
// buildObjects; without them buildNodes expands each value as it reads it from the parsed files.
// Both number the scene's own objects after the template's: with three template objects, the
// scene's first own object is at "/3".
bool SceneLibrary::buildFile(const std::string& rel, World& world, std::string& error) {
  const std::string file = assets_.pathOf(rel);
  const json* j = assets_.json(rel);
  if (!j) {
    error = "scene " + assets_.lastError();
    return false;
  }
  if (!j->is_object()) {
    error = "scene " + file + ": expected an object";
    return false;
  }
  for (const char* key : {"template", "defines", "objects", "overrides"}) {
    static const std::map<std::string, json::value_t> kinds = {
        {"template", json::value_t::string}, {"defines", json::value_t::object},
        {"objects", json::value_t::array}, {"overrides", json::value_t::array}};
    if (j->contains(key) && (*j)[key].type() != kinds.at(key)) {
      // json(value_t) makes an empty value of that type; its type_name is the word to show.
      error = "scene " + file + ": " + quoted(key) + " is " + json(kinds.at(key)).type_name() + ", not " +
              (*j)[key].type_name();
      return false;
    }
  }
  json defines = j->value("defines", json::object());
  const SceneTemplate* t = nullptr;
  if (j->contains("template")) {
    t = assets_.sceneTemplate((*j)["template"].get<std::string>());
    if (!t) {
      error = "scene " + file + ": " + assets_.lastError();
      return false;
    }
    if (!t->defines.is_object()) {
      error = "template " + t->path + ": \"defines\" is an object";
      return false;
    }
    // A define of the scene wins over the template's of the same name; the template fills in just
    // the names the scene leaves out.
    for (const auto& kv_ : t->defines.items()) {
      const std::string& k = kv_.key();
      const auto& v = kv_.value();
      if (!defines.contains(k)) defines[k] = v;
    }
    if (!t->objects.is_array()) {
      error = "template " + std::string((*j)["template"].get<std::string>()) + ": \"objects\" is a list";
      return false;
    }
  }
  static const json kNoObjects = json::array();
  // Both choices are const lvalues, so this binds to the list in the parsed file without a copy,
  // and the addresses markChanging records below are those of its elements.
  const json& own = j->contains("objects") ? (*j)["objects"] : kNoObjects;
  json expanded;
  try {
    if (j->contains("overrides")) {
      // Overrides edit the template's objects, so they work on a copy of them.
      json objects = t ? t->objects : json::array();
      for (const auto& o : own) objects.push_back(o);
      if (!applyOverrides(objects, (*j)["overrides"], file, error)) return false;
      expanded = expand(objects, defines, file);
    } else {
      // Without overrides the objects are built straight from the parsed files, each value
      // expanded as it is read: what no define or directive changes is read where it is, not
      // copied into a tree of its own first.
      beginExpansion(defines);
      Changing changing;
      std::vector<Root> roots;
      bool shallow = true;
      int height = 0;
      if (t) {
        markChanging(t->objects, changing, height);
        // The template's list sits at depth 0, which its height counts from; an own object sits at
        // depth 1 in the joined list, so 1 is added for it below.
        shallow = height <= kMaxExpandDepth;
        for (std::size_t i = 0; i < t->objects.size(); ++i)
          if (!removed(t->objects[i])) roots.push_back({&t->objects[i], "/" + std::to_string(i)});
      }
      const std::size_t first = t ? t->objects.size() : 0;
      for (std::size_t i = 0; i < own.size(); ++i) {
        markChanging(own[i], changing, height);
        shallow = shallow && 1 + height <= kMaxExpandDepth;
        if (!removed(own[i])) roots.push_back({&own[i], "/" + std::to_string(first + i)});
      }
      const Expansion expansion{defines, file, changing};
      if (shallow) return buildNodes(&roots, file, world, nullptr, nullptr, &expansion, error);
      // Nesting past what expansion allows: expanded whole first, which names the place.
      expanded = t ? expandAt(t->objects, defines, file, "", 0) : json::array();
      for (std::size_t i = 0; i < own.size(); ++i)
        if (!removed(own[i])) expanded.push_back(expandAt(own[i], defines, file, "/" + std::to_string(first + i), 1));
    }
  } catch (const std::exception& e) {
    error = "scene " + file + ": " + e.what();
    return false;
  }
  return buildObjects(expanded, file, world, nullptr, nullptr, error);
}

// Overrides are applied in order to one tree, so a later one sees what an earlier one did:
// children it added can be named, and an object it renamed answers to the new name. The first
// failure ends the work with the tree half edited; the parsed template is untouched, because
// buildFile passes a copy.
bool SceneLibrary::applyOverrides(json& objects, const json& overrides, const std::string& file,
                                  std::string& error) {
  if (!overrides.is_array()) {
    error = "scene " + file + ": \"overrides\" is a list";
    return false;
  }
  for (std::size_t i = 0; i < overrides.size(); ++i) {
    const json& ov = overrides[i];
    const std::string where = "scene " + file + ": overrides[" + std::to_string(i) + "]";
    if (!ov.is_object() || !ov.contains("path") || !ov["path"].is_string()) {
      error = where + ": needs \"path\" (text)";
      return false;
    }
    try {
      if (!applyOverride(objects, ov, file, error)) return false;
    } catch (const std::exception& e) {
      error = where + " (" + ov["path"].get<std::string>() + "): " + e.what();
      return false;
    }
  }
  return true;
}

// Returns false with `error` set when the path names no object, and throws BuildError for a
// malformed override, to which applyOverrides adds the index and path.
bool SceneLibrary::applyOverride(json& objects, const json& ov, const std::string& file, std::string& error) {
  static const std::map<std::string, json::value_t> kinds = {
      {"rect", json::value_t::object}, {"components", json::value_t::object},
      {"removeComponents", json::value_t::array}, {"children", json::value_t::array}};
  for (const auto& [key, kind] : kinds)
    if (ov.contains(key) && ov[key].type() != kind)
      throw BuildError(quoted(key) + " is " + json(kind).type_name() + ", not " + ov[key].type_name());
  // Kept in a local: items() of a temporary would outlive the temporary.
  const json componentOverrides = ov.value("components", json::object());
  for (const auto& kv : componentOverrides.items())
    if (!kv.value().is_object()) throw BuildError("components " + quoted(kv.key()) + " is an object of fields");
  const std::string path = ov["path"].get<std::string>();
  json* node = findNode(objects, path);
  if (!node) {
    error = "scene " + file + ": override names no object \"" + path + "\"";
    return false;
  }
  if (ov.contains("remove") && !ov["remove"].is_boolean()) throw BuildError("\"remove\" is true or false");
  // The object is only marked, and the rest of the override is not applied. Expansion drops it
  // later; until then the objects after it keep the positions that messages name, and a further
  // override can still name it.
  if (ov.value("remove", false)) {
    (*node)["$removed"] = true;
    return true;
  }
  for (const char* key : {"active", "name", "keep"})
    if (ov.contains(key)) (*node)[key] = ov[key];
  if (ov.contains("rect")) {
    if (!node->contains("rect")) (*node)["rect"] = json::object();
    // Merged key by key, so rect keys the override leaves out keep the values they had.
    for (const auto& kv : ov["rect"].items()) (*node)["rect"][kv.key()] = kv.value();
  }
  if (!node->contains("components")) (*node)["components"] = json::array();
  auto& comps = (*node)["components"];
  if (!comps.is_array()) throw BuildError("the object's \"components\" is not a list");
  if (!(*node)["children"].is_array()) throw BuildError("the object's \"children\" is not a list");
  auto typeIs = [](const json& c, const json& type) { return c.is_object() && c.value("type", json()) == type; };
  // Components of the listed types go before the fields are merged below, so a type in both
  // "removeComponents" and "components" ends up as a fresh component with just the given fields.
  for (const auto& type : ov.value("removeComponents", json::array()))
    comps.erase(std::remove_if(comps.begin(), comps.end(), [&](const json& c) { return typeIs(c, type); }),
                comps.end());
  for (const auto& kv : componentOverrides.items()) {
    const json type = kv.key();
    json* target = nullptr;
    for (auto& c : comps)
      if (typeIs(c, type)) { target = &c; break; }
    // An override for a type the object lacks adds that component. The address is taken after the
    // push, since growing the list can move its elements.
    if (!target) {
      comps.push_back({{"type", type}});
      target = &comps.back();
    }
    for (const auto& field : kv.value().items()) (*target)[field.key()] = field.value();
  }
  for (const auto& child : ov.value("children", json::array())) (*node)["children"].push_back(child);
  return true;
}

// Has to run before each expansion, as it drops what the last one left: the files already
// reported, the held directives and their copy of the defines. The defines are kept by address, so
// the caller's object must live until the expansion ends; expandData copies them if a directive is
// held.
void SceneLibrary::beginExpansion(const json& defines) {
  unreadable_.clear();
  held_.clear();
  heldDefines_.reset();
  expandDefines_ = &defines;
  holding_ = true;
}

json SceneLibrary::expand(const json& value, const json& defines, const std::string& file) {
  beginExpansion(defines);
  return expandWhole(value, defines, file, "", 0);
}

json SceneLibrary::expandWhole(const json& value, const json& defines, const std::string& file,
                               const std::string& where, int depth) {
  Changing changing;
  int height = 0;
  markChanging(value, changing, height);
  // Nesting past what expansion allows is reported by expanding it all, value by value.
  return expandAt(value, defines, file, where, depth, depth + height <= kMaxExpandDepth ? &changing : nullptr);
}

// Returns a new value and leaves the given one alone. Object keys are copied as they are, so
// defines work in values and not in keys. `where` is more than a text for messages: expandData
// decides by it whether a directive may wait, so it has to follow the real path from the list of
// objects.
json SceneLibrary::expandAt(const json& value, const json& defines, const std::string& file, const std::string& where,
                            int depth, const Changing* changing) {
  if (depth > kMaxExpandDepth)
    throw BuildError("at " + where + ": values nest deeper than " + std::to_string(kMaxExpandDepth) + " levels");
  if (value.is_string()) return expandText(value.get_ref<const std::string&>(), defines, file, where);
  if (changing && value.is_structured() && !changing->count(&value)) return value;
  // Most values are numbers and texts naming no define: they are copied as they are, without
  // making the place a message about them would name.
  const bool leavesAsTheyAre = depth + 1 <= kMaxExpandDepth;
  // At the depth limit this answers false even for a number, which sends the value through
  // expandAt to raise the depth error there.
  auto plain = [&](const json& v) {
    return leavesAsTheyAre && v.is_primitive() && !namesDefine(v);
  };
  if (value.is_array()) {
    json out = json::array();
    for (std::size_t i = 0; i < value.size(); ++i) {
      const json& v = value[i];
      // i counts the source's elements, dropped ones included, so a place in a message matches the
      // list before expansion.
      if (plain(v)) out.push_back(v);
      else if (!removed(v))
        out.push_back(expandAt(v, defines, file, where + "/" + std::to_string(i), depth + 1, changing));
    }
    return out;
  }
  if (!value.is_object()) return value;
  if (!value.contains("$data")) {
    json out = json::object();
    for (const auto& kv : value.items())
      out[kv.key()] = plain(kv.value()) ? kv.value() : expandAt(kv.value(), defines, file, where + "/" + kv.key(), depth + 1, changing);
    return out;
  }
  return expandData(value, defines, file, where, depth);
}

// A text that is one define and nothing else takes the define's value with its type; otherwise the
// values are put into the text. With N = 3, "${N}" gives the number 3 and "Level${N}" the text
// "Level3". Inside a longer text a value that is not a text goes in as its JSON form, and a name
// with no define stays as written.
json SceneLibrary::expandText(const std::string& s, const json& defines, const std::string& file,
                              const std::string& where) {
  const std::vector<VarRef> refs = varRefs(s);
  if (refs.empty()) return s;
  if (refs.size() == 1 && refs[0].len == s.size() && defines.contains(refs[0].name)) {
    const json& d = defines[refs[0].name];
    // A text define equal to the text itself is returned at once, or A = "${A}" would be expanded
    // over and over. A define of another type is returned without expanding what is inside it.
    return d.is_string() && d.get<std::string>() != s ? expandAgain(d, defines, file, where) : d;
  }
  std::string out;
  std::size_t begin = 0;
  for (const VarRef& r : refs) {
    out.append(s, begin, r.pos - begin);
    if (defines.contains(r.name)) {
      const json& d = defines[r.name];
      out += d.is_string() ? d.get<std::string>() : d.dump();
    } else {
      out.append(s, r.pos, r.len);
    }
    begin = r.pos + r.len;
    if (out.size() > kMaxExpandedText)
      throw BuildError("at " + where + ": defines make a text longer than " + std::to_string(kMaxExpandedText) +
                       " bytes");
  }
  out.append(s, begin, std::string::npos);
  // A define may name others ("Level${N}"); expand again while that changes something.
  if (out != s && out.find("${") != std::string::npos) return expandAgain(json(out), defines, file, where);
  // Reached when a pass changes nothing or leaves no "${": with N = 3 and no X, "a${X}${N}"
  // becomes "a${X}3", and the next pass gives back the same text, which ends it.
  return out;
}

// Lets dataValue leave held-back files unread only when holding_ is on and the place is in a
// component's field; elsewhere they are read at once. If a file was held back, the result is
// wrapped as {"$held": index into held_, "value": what could be read}, which buildNodes unwraps
// before it sets the field.
json SceneLibrary::expandData(const json& value, const json& defines, const std::string& file, const std::string& where,
                              int depth) {
  std::vector<std::string> heldFiles;
  json result = dataValue(value, defines, file, where, depth, holding_ && inComponentField(where) ? &heldFiles : nullptr);
  if (heldFiles.empty()) return result;
  // A placeholder the build takes out again (takeHeld), keeping the directive for fillHeld.
  if (!heldDefines_) heldDefines_ = std::make_shared<const json>(expandDefines_ ? *expandDefines_ : json::object());
  // The held directives of a build share one copy of its defines. They need it because fillHeld
  // runs the directive again after the build, when the caller's defines can be gone.
  held_.push_back({value, where, std::move(heldFiles), heldDefines_, file});
  return json{{"$held", held_.size() - 1}, {"value", std::move(result)}};
}

// Reads the named file or files, takes the value at "pointer" from each, plucks a key from the
// elements of a list if asked, and pads the front. A list of files gives one entry per file, in
// order, even for a file that gave nothing, so the position tells the file; a single file that
// gave nothing gives an empty list. With `held` set, held-back files are noted there instead of
// read; with null they are read.
json SceneLibrary::dataValue(const json& value, const json& defines, const std::string& file, const std::string& where,
                             int depth, std::vector<std::string>* held) {
  const std::string at = "at " + where + ": \"$data\" ";
  // A directive inside the directive is read at once: its value is a file name, not a field.
  const bool wasHolding = std::exchange(holding_, false);
  // Put back by a destructor because the checks below can throw, and a flag left false would keep
  // later directives from waiting.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{holding_, wasHolding};
  if (depth + 1 > kMaxExpandDepth)
    throw BuildError("at " + where + ": values nest deeper than " + std::to_string(kMaxExpandDepth) + " levels");
  // The directive's files, pluck and pointer, each expanded as a value of it, in that order; a
  // value nothing changes is read where it is, and so is a list a define names whole (a level's
  // fifty caption directives name the same list of eleven files).
  static const json kNoText("");
  // Storage for the parts that did need expanding; the references returned below point here, into
  // the directive or into the defines.
  json expandedParts[3];
  auto part = [&](int i, const char* key, const json& v) -> const json& {
    if (depth + 2 <= kMaxExpandDepth) {
      if (v.is_primitive() && !namesDefine(v)) return v;
      if (const json* whole = wholeDefine(v, defines)) return *whole;
    }
    expandedParts[i] = expandAt(v, defines, file, where + "/" + key, depth + 2);
    return expandedParts[i];
  };
  const auto pluckAt = value.find("pluck"), pointerAt = value.find("pointer");
  const json& files = part(0, "files", value["$data"]);
  const json& pluckValue = part(1, "pluck", pluckAt != value.end() ? *pluckAt : kNoText);
  const json& pointerValue = part(2, "pointer", pointerAt != value.end() ? *pointerAt : kNoText);
  const bool fileList = files.is_array();
  if (!files.is_string() && !(fileList && std::all_of(files.begin(), files.end(), [](const json& f) { return f.is_string(); })))
    throw BuildError(at + "names a data file or a list of them, not " + files.dump());
  for (const json& f : fileList ? files : json::array({files}))
    if (!insideDataFolder(f.get<std::string>()))
      throw BuildError(at + "file " + quoted(f.get<std::string>()) + " is not a path inside the data folder");
  if (!pointerValue.is_string() || !pluckValue.is_string())
    throw BuildError(at + "\"pointer\" and \"pluck\" are texts");
  const std::string& pointer = pointerValue.get_ref<const std::string&>();
  const std::string& pluck = pluckValue.get_ref<const std::string&>();
  const auto pad = value.contains("pad") ? numberAs<int>(value["pad"]) : std::optional<int>(0);
  if (!pad || *pad < 0 || *pad > kMaxPad)
    throw BuildError(at + "\"pad\" is a whole number from 0 to " + std::to_string(kMaxPad));
  // Parsed once for all the files (a level's captions read the same place in eleven).
  std::optional<json::json_pointer> place;
  // A malformed pointer leaves `place` empty, and each file read is then logged as having nothing
  // there; the build goes on.
  try {
    place.emplace(pointer);
  } catch (const std::exception&) {
  }
  auto fetch = [&](const std::string& rel) -> json {
    if (held && assets_.heldBack(rel)) {
      held->push_back(rel);
      return nullptr;
    }
    const json* doc = assets_.json(rel);
    if (!doc) {
      // Named once per scene, however many directives read it (a missing language file is
      // read by dozens of labels).
      if (unreadable_.insert(rel).second) log_.error("scene " + file + ": " + assets_.lastError());
      return nullptr;
    }
    const json* found = nullptr;
    try {
      if (place) found = &doc->at(*place);
    } catch (const std::exception&) {
    }
    if (!found) {
      log_.error("scene " + file + ": " + assets_.pathOf(rel) + " has nothing at " + pointer);
      return nullptr;
    }
    if (!pluck.empty() && found->is_array()) {
      json out = json::array();
      // An element without the key still yields an entry, so the plucked list lines up with the
      // one in the file.
      for (const auto& e : *found) out.push_back(e.is_object() && e.contains(pluck) ? e[pluck] : json(""));
      return out;
    }
    return *found;
  };
  json result;
  if (fileList) {
    result = json::array();
    for (const auto& f : files) {
      json v = fetch(f.get<std::string>());
      result.push_back(v.is_null() ? json("") : v);
    }
  } else {
    result = fetch(files.get<std::string>());
    if (result.is_null()) result = json::array();
  }
  // Padding moves the entries to higher indexes: with "pad" 2, [5, 7] becomes [0, 0, 5, 7] and 5
  // is at index 2. Its type follows the first entry, so a list of numbers is padded with numbers.
  if (result.is_array() && *pad > 0) {
    const json empty = !result.empty() && result[0].is_number() ? json(0) : json("");
    result.insert(result.begin(), static_cast<std::size_t>(*pad), empty);
  }
  return result;
}

// Goes back into expandText one level deeper. With A = "${B}" and B = "${A}" each pass swaps one
// text for the other, until at sixteen levels the circle is logged and the text is kept as it
// stands. A chain of defines that is merely longer than that ends the same way.
json SceneLibrary::expandAgain(const json& value, const json& defines, const std::string& file,
                               const std::string& where) {
  // Defines that name each other in a circle would never settle.
  if (expandDepth_ >= 16) {
    log_.error("scene " + file + ": defines refer to each other in a circle near " + value.dump());
    return value;
  }
  ++expandDepth_;
  // Lowers the count even when expandText throws; a count left high would cut later expansions
  // short.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{expandDepth_};
  return expandText(value.get<std::string>(), defines, file, where);
}

// Builds from objects already expanded: no Expansion is passed, so buildNodes reads each value as
// it is. Anything but a list is passed on as null, which buildNodes reports as an error.
bool SceneLibrary::buildObjects(const json& nodes, const std::string& file, World& world, Object* parent,
                                std::vector<Object*>* createdOut, std::string& error) {
  std::vector<Root> roots;
  if (nodes.is_array())
    for (const json& n : nodes) roots.push_back({&n, {}});
  return buildNodes(nodes.is_array() ? &roots : nullptr, file, world, parent, createdOut, nullptr, error);
}

// The first pass makes the objects and components and notes the fields in `pending`; the second
// sets the fields, when a path can find any object of the build. If either pass throws, the roots
// made so far are destroyed, `error` is set and createdOut is left alone.
bool SceneLibrary::buildNodes(const std::vector<Root>* nodes, const std::string& file, World& world, Object* parent,
                              std::vector<Object*>* createdOut, const Expansion* expansion, std::string& error) {
  static const std::set<std::string> objectKeys = {"name", "active", "keep", "rect", "components", "children"};
  std::vector<Object*> roots;
  std::vector<PendingFields> pending;
  std::string where;
  // Values expanded from the files, which the components' pending fields point into.
  std::deque<json> made;
  // The value as expanded: itself when nothing in it changes (or it is expanded already);
  // place() makes its place in the file, for messages.
  auto view = [&](const json& v, bool raw, int depth, auto&& place) -> const json& {
    if (!raw || !expansion) return v;
    const bool changes = v.is_string() ? namesDefine(v) : v.is_structured() && expansion->changing.count(&v) > 0;
    if (!changes) return v;
    // The place also tells expandData whether the value lies in a component's field, so it has to
    // be exact and not merely readable. A deque does not move its elements when it grows at the
    // end, so references given out earlier stay good.
    made.push_back(expandAt(v, expansion->defines, expansion->file, place(), depth, &expansion->changing));
    return made.back();
  };

  // raw: node is as the file has it, still to be expanded; at and depth: its place and depth
  // in the file's values.
  std::function<void(const json&, Object*, int, bool, const std::string&, int)> create =
      [&](const json& given, Object* under, int depth, bool raw, const std::string& at, int valueDepth) {
    // An object node is expanded key by key; anything else (a directive, a define) whole.
    const bool byKey = raw && given.is_object() && !given.contains("$data");
    const json& node = byKey ? given : view(given, raw, valueDepth, [&] { return at; });
    // What was expanded whole needs no more expanding further down, so the children of such a node
    // are read as they are.
    raw = byKey;
    auto key = [&](const char* k) -> const json* {
      const auto it = node.find(k);
      if (it == node.end()) return nullptr;
      return &view(*it, raw, valueDepth + 1, [&] { return at + "/" + k; });
    };
    static const json kNone = json::array();
    // A list is read element by element, each expanded as it is read; one a define makes, whole.
    auto list = [&](const char* k, bool& elementsRaw) -> const json& {
      elementsRaw = false;
      const auto it = node.find(k);
      if (it == node.end()) return kNone;
      if (raw && it->is_array() && expansion) {
        elementsRaw = true;
        return *it;
      }
      return view(*it, raw, valueDepth + 1, [&] { return at + "/" + k; });
    };
    const json* nameValue = node.is_object() ? key("name") : nullptr;
    if (!nameValue || !nameValue->is_string())
      throw BuildError("an object needs a \"name\"" + (where.empty() ? "" : " (under " + where + ")"));
    if (depth > kMaxObjectDepth)
      throw BuildError("object " + where + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    const std::string& name = nameValue->get_ref<const std::string&>();
    if (name.find('/') != std::string::npos)
      throw BuildError("object " + quoted(name) + (where.empty() ? "" : " (under " + where + ")") +
                       ": a name cannot hold \"/\", which separates the parts of a path");
    Object* o = world.createObject(name, under);
    // Noted before the checks below can throw, so that a half-made root is destroyed with the
    // others.
    if (under == parent) roots.push_back(o);
    where = o->path();
    for (const auto& kv_ : node.items()) {
      const std::string& k = kv_.key();
      if (!objectKeys.count(k)) throw BuildError("object " + where + ": unknown key \"" + k + "\"");
    }
    if (const json* rect = key("rect")) {
      try {
        readRect(o->rect, *rect);
      } catch (const std::exception& e) {
        throw BuildError("object " + where + ", " + e.what());
      }
    }
    bool compsRaw = false, kidsRaw = false;
    const json& comps = list("components", compsRaw);
    const json& kids = list("children", kidsRaw);
    if (!comps.is_array()) throw BuildError("object " + where + ": \"components\" is a list");
    if (!kids.is_array()) throw BuildError("object " + where + ": \"children\" is a list");
    const json* active = key("active");
    const json* keep = key("keep");
    if (active && !active->is_boolean()) throw BuildError("object " + where + ": \"active\" is true or false");
    if (keep && !keep->is_boolean()) throw BuildError("object " + where + ": \"keep\" is true or false");
    o->keepAcrossLoads = keep && keep->get<bool>();
    for (std::size_t i = 0; i < comps.size(); ++i) {
      // A list already expanded has lost such elements; one read straight from the file still has
      // them.
      if (compsRaw && removed(comps[i])) continue;
      const json& cs = view(comps[i], compsRaw, valueDepth + 2, [&] { return at + "/components/" + std::to_string(i); });
      if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
        throw BuildError("object " + where + ": a component needs a \"type\"");
      const std::string type = cs["type"].get<std::string>();
      const TypeInfo* t = registry_.find(type);
      if (!t) throw BuildError("object " + where + ": unknown component type \"" + type + "\"");
      if (cs.contains("enabled") && !cs["enabled"].is_boolean())
        throw BuildError("object " + where + ": " + type + " \"enabled\" is true or false");
      Component* c = o->add(*t);
      if (cs.contains("enabled")) c->setEnabled(cs["enabled"].get<bool>());
      pending.push_back({c, &cs, where});
    }
    // `where` is shared by all levels and create() overwrites it, so this object's path is put
    // back after each child; otherwise an error in the next child would name the wrong parent.
    const std::string self = where;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      if (kidsRaw && removed(kids[i])) continue;
      create(kids[i], o, depth + 1, kidsRaw, kidsRaw ? at + "/children/" + std::to_string(i) : std::string(),
             valueDepth + 2);
      where = self;
    }
    // Active last, so the flag of a parent does not hide children while they are made.
    if (active) o->setActive(active->get<bool>());
  };

  std::vector<HeldField> filledLater;
  // The catch below keeps a failed build from skipping endLoad, so the two calls stay paired.
  world.beginLoad();
  bool ok = true;
  try {
    if (!nodes) throw BuildError("expected a list of objects");
    for (const Root& node : *nodes) {
      where.clear();
      create(*node.node, parent, 1, expansion != nullptr, node.place, 1);
    }
    ScopeContext ctx(world, assets_, roots, parent);
    // Drops this world's waiting fields whose component no longer resolves, so the list does not
    // keep entries for destroyed components. Fields of other worlds are left alone.
    std::erase_if(heldFields_, [&](const HeldField& h) {
      return h.world == &world && !resolveComponent(&world, h.component);
    });
    for (auto& p : pending) {
      const TypeInfo& t = *p.component->type();
      for (auto it = p.node->begin(); it != p.node->end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "type" || k == "enabled") continue;
        const FieldInfo* f = t.field(k);
        if (!f) throw BuildError("object " + p.objectPath + ": " + t.name + " has no field \"" + k + "\"");
        try {
          if (!held_.empty() && v.is_structured() && hasPlaceholder(v)) {
            // The field is set now with what could be read, and kept with its value and directives
            // to be set again. The component is kept by id and not by pointer, as it can be gone
            // when its files are let in.
            HeldField h{&world, p.component->id(), p.objectPath, k, v, {}};
            takeHeld(h.value, json::json_pointer(), h.directives);
            f->set(*p.component, h.value, ctx);
            filledLater.push_back(std::move(h));
          } else {
            f->set(*p.component, v, ctx);
          }
        } catch (const FieldError& e) {
          throw BuildError("object " + p.objectPath + ", field " + k + ": " + e.what());
        } catch (const nlohmann::json::exception& e) {
          throw BuildError("object " + p.objectPath + ", field " + k + ": " + e.what());
        }
      }
    }
  } catch (const std::exception& e) {
    error = "scene " + file + ": " + e.what();
    ok = false;
    for (Object* r : roots) r->destroy();
  }
  world.endLoad();
  // Placeholders name directives by index into held_, which holds for this build alone; takeHeld
  // has already copied the directives it met into their fields.
  held_.clear();
  if (ok)
    for (HeldField& h : filledLater) heldFields_.push_back(std::move(h));
  if (ok && createdOut) *createdOut = roots;
  return ok;
}

// Replaces each placeholder by the value it holds and adds to `out` its place and a copy of the
// directive, so fillHeld can put a new result there: in [1, placeholder] the place is "/1". An
// object whose index is outside held_ only looks like a placeholder and is searched like any
// other.
bool SceneLibrary::takeHeld(json& value, const json::json_pointer& at,
                            std::vector<std::pair<json::json_pointer, HeldDirective>>& out) {
  if (value.is_object() && value.size() == 2 && value.contains("$held") && value.contains("value")) {
    const json& n = value["$held"];
    if (n.is_number_unsigned() && n.get<std::size_t>() < held_.size()) {
      out.emplace_back(at, held_[n.get<std::size_t>()]);
      json filled = std::move(value["value"]);
      value = std::move(filled);
      return true;
    }
  }
  bool any = false;
  if (value.is_array())
    for (std::size_t i = 0; i < value.size(); ++i) any = takeHeld(value[i], at / i, out) || any;
  else if (value.is_object())
    for (auto it = value.begin(); it != value.end(); ++it) any = takeHeld(it.value(), at / it.key(), out) || any;
  return any;
}

// Runs one world's held directives again once files are let in. A directive whose files are all
// still held is left for later; one with some let in is run in full and keeps the others in its
// list: with one of three let in, that entry gets its value and two files remain. With
// `everything` set no file is waited for, and the world's fields leave the list.
void SceneLibrary::fillHeld(World& world, bool everything) {
  unreadable_.clear();  // a file let in but unreadable is named once, not once per field
  std::vector<HeldField> waiting;
  for (HeldField& h : heldFields_) {
    if (h.world != &world) {
      waiting.push_back(std::move(h));
      continue;
    }
    if (!resolveComponent(&world, h.component)) continue;
    bool changed = false, stillHeld = false;
    for (auto& [at, d] : h.directives) {
      if (d.files.empty()) continue;
      if (!everything &&
          std::all_of(d.files.begin(), d.files.end(), [&](const std::string& f) { return assets_.heldBack(f); })) {
        stillHeld = true;
        continue;
      }
      std::vector<std::string> held;
      try {
        h.value[at] = dataValue(d.directive, *d.defines, d.file, d.where, 0, everything ? nullptr : &held);
      } catch (const std::exception& e) {
        log_.error("scene " + d.file + ": " + e.what());
      }
      d.files = std::move(held);
      stillHeld = stillHeld || !d.files.empty();
      changed = true;
    }
    // Set once, after all directives of the field have run, and with the whole value, not just the
    // changed part.
    if (changed) setField(world, h);
    if (stillHeld) waiting.push_back(std::move(h));
  }
  heldFields_ = std::move(waiting);
}

// Runs after the build has ended, so a value the field refuses is logged and nothing is undone,
// unlike the same failure in buildNodes.
void SceneLibrary::setField(World& world, HeldField& h) {
  Component* c = resolveComponent(&world, h.component);
  const FieldInfo* f = c ? c->type()->field(h.field) : nullptr;
  if (!f) return;
  const std::vector<Object*> roots = world.roots();
  ScopeContext ctx(world, assets_, roots, nullptr);
  try {
    f->set(*c, h.value, ctx);
  } catch (const std::exception& e) {
    const std::string file = h.directives.empty() ? std::string("?") : h.directives.front().second.file;
    log_.error("scene " + file + ": object " + h.objectPath + ", field " + h.field + ": " + e.what());
  }
}

// Waiting fields know their world by address. They have to go with it, or a later world at the
// same address would be taken for the old one.
void SceneLibrary::worldGone(World& world) {
  std::erase_if(heldFields_, [&](const HeldField& h) { return h.world == &world; });
}

// Expands the template with its own defines and builds it under `parent`. A template with several
// top objects makes them all, but just the first is returned; null means a failure, which is
// logged here, or a template with no objects.
Object* SceneLibrary::instantiate(const SceneTemplate& tmpl, World& world, Object* parent) {
  std::vector<Object*> created;
  std::string error;
  json expanded;
  try {
    expanded = expand(tmpl.objects, tmpl.defines, tmpl.path);
  } catch (const std::exception& e) {
    log_.error("template " + tmpl.path + ": " + e.what());
    return nullptr;
  }
  if (!buildObjects(expanded, tmpl.path, world, parent, &created, error)) {
    log_.error(error);
    return nullptr;
  }
  return created.empty() ? nullptr : created.front();
}

}  // namespace engine
