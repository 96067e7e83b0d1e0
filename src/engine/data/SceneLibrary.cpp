#include "engine/data/SceneLibrary.h"

#include <filesystem>
#include <regex>
#include <set>

#include "engine/core/Registry.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Resolves paths against the roots made by one build, so a template's references stay inside it.
class ScopeContext : public LoadContext {
 public:
  ScopeContext(World& w, AssetStore& a, const std::vector<Object*>& roots, Object* parent)
      : world_(w), assets_(a), roots_(roots), parent_(parent) {}
  World& world() override { return world_; }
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
  const AnimatorController* controller(std::string_view n) override {
    const AnimatorController* c = assets_.controller(n);
    if (!c) throw FieldError("animator controller \"" + std::string(n) + "\" cannot be loaded");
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

Vec2 readVec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw BuildError("rect " + what + ": expected [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

void readRect(RectTransform& r, const json& j) {
  static const std::set<std::string> keys = {"anchorMin", "anchorMax", "anchor", "stretch", "pivot",
                                             "offset", "size", "scale", "rotation", "z"};
  if (!j.is_object()) throw BuildError("rect: expected an object");
  for (const auto& kv_ : j.items()) {
    const std::string& k = kv_.key();
    if (!keys.count(k)) throw BuildError("rect: unknown key \"" + k + "\"");
  }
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
  if (j.contains("rotation")) r.rotation = j["rotation"].get<float>();
  if (j.contains("z")) r.z = j["z"].get<float>();
}

json* findSpec(json& objects, std::string_view path) {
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
        if (o.is_object() && o.value("name", "") == part) { found = &o; break; }
    if (!found) return nullptr;
    if (!found->contains("children")) (*found)["children"] = json::array();
    list = &(*found)["children"];
    start = end + 1;
  }
  return found;
}

struct PendingFields {
  Component* component;
  const json* spec;
  std::string objectPath;
};

}  // namespace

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

std::string SceneLibrary::sceneFile(std::string_view name) const {
  for (const char* dir : {"scenes/", "scenes/levels/"}) {
    std::string rel = dir + std::string(name) + ".json";
    if (fs::exists(assets_.pathOf(rel))) return rel;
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
  json objects = json::array();
  json defines = j->value("defines", json::object());
  if (j->contains("template")) {
    const SceneTemplate* t = assets_.sceneTemplate((*j)["template"].get<std::string>());
    if (!t) {
      error = "scene " + file + ": " + assets_.lastError();
      return false;
    }
    objects = t->objects;
    for (const auto& kv_ : t->defines.items()) {
      const std::string& k = kv_.key();
      const auto& v = kv_.value();
      if (!defines.contains(k)) defines[k] = v;
    }
  }
  for (const auto& o : j->value("objects", json::array())) objects.push_back(o);
  if (j->contains("overrides") && !applyOverrides(objects, (*j)["overrides"], file, error)) return false;
  const json expanded = expand(objects, defines, file);
  return buildObjects(expanded, file, world, nullptr, nullptr, error);
}

bool SceneLibrary::applyOverrides(json& objects, const json& overrides, const std::string& file,
                                  std::string& error) {
  if (!overrides.is_array()) {
    error = "scene " + file + ": \"overrides\" is a list";
    return false;
  }
  for (const auto& ov : overrides) {
    const std::string path = ov.value("path", "");
    json* spec = findSpec(objects, path);
    if (!spec) {
      error = "scene " + file + ": override names no object \"" + path + "\"";
      return false;
    }
    if (ov.value("remove", false)) {
      (*spec)["$removed"] = true;
      continue;
    }
    for (const char* key : {"active", "name", "keep"})
      if (ov.contains(key)) (*spec)[key] = ov[key];
    if (ov.contains("rect")) {
      if (!spec->contains("rect")) (*spec)["rect"] = json::object();
      for (const auto& kv_ : ov["rect"].items()) {
    const std::string& k = kv_.key();
    const auto& v = kv_.value();
    (*spec)["rect"][k] = v;
  }
    }
    if (!spec->contains("components")) (*spec)["components"] = json::array();
    auto& comps = (*spec)["components"];
    for (const auto& type : ov.value("removeComponents", json::array()))
      comps.erase(std::remove_if(comps.begin(), comps.end(), [&](const json& c) { return c.value("type", "") == type; }),
                  comps.end());
    // Kept in a local: a range-for over items() of a temporary would outlive the temporary.
    const json componentOverrides = ov.value("components", json::object());
    for (const auto& kv_ : componentOverrides.items()) {
    const std::string& type = kv_.key();
    const auto& fields = kv_.value();
      json* target = nullptr;
      for (auto& c : comps)
        if (c.value("type", "") == type) { target = &c; break; }
      if (!target) {
        comps.push_back({{"type", type}});
        target = &comps.back();
      }
      for (const auto& kv_ : fields.items()) {
    const std::string& k = kv_.key();
    const auto& v = kv_.value();
    (*target)[k] = v;
  }
    }
    for (const auto& child : ov.value("children", json::array())) (*spec)["children"].push_back(child);
  }
  return true;
}

json SceneLibrary::expand(const json& value, const json& defines, const std::string& file) {
  static const std::regex var("\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}");
  if (value.is_string()) {
    const std::string& s = value.get_ref<const std::string&>();
    if (s.find("${") == std::string::npos) return value;
    std::smatch m;
    if (std::regex_match(s, m, var) && defines.contains(m[1].str())) {
      const json& d = defines[m[1].str()];
      return d.is_string() && d.get<std::string>() != s ? expandAgain(d, defines, file) : d;
    }
    std::string out;
    auto begin = s.cbegin();
    for (std::sregex_iterator it(s.begin(), s.end(), var), end; it != end; ++it) {
      out.append(begin, s.cbegin() + it->position());
      const std::string name = (*it)[1].str();
      if (defines.contains(name)) {
        const json& d = defines[name];
        out += d.is_string() ? d.get<std::string>() : d.dump();
      } else {
        out += it->str();
      }
      begin = s.cbegin() + it->position() + it->length();
    }
    out.append(begin, s.cend());
    // A define may name others ("Level${N}"); expand again while that changes something.
    if (out != s && out.find("${") != std::string::npos) return expandAgain(json(out), defines, file);
    return out;
  }
  if (value.is_array()) {
    json out = json::array();
    for (const auto& v : value)
      if (!(v.is_object() && v.value("$removed", false))) out.push_back(expand(v, defines, file));
    return out;
  }
  if (!value.is_object()) return value;
  if (!value.contains("$data")) {
    json out = json::object();
    for (const auto& kv_ : value.items()) {
    const std::string& k = kv_.key();
    const auto& v = kv_.value();
    out[k] = expand(v, defines, file);
  }
    return out;
  }
  // A data directive.
  const json spec = expand(json{{"files", value["$data"]}, {"pointer", value.value("pointer", "")},
                                {"pluck", value.value("pluck", "")}},
                           defines, file);
  const int pad = value.value("pad", 0);
  auto fetch = [&](const std::string& rel) -> json {
    const json* doc = assets_.json(rel);
    if (!doc) {
      log_.error("scene " + file + ": " + assets_.lastError());
      return nullptr;
    }
    json v;
    try {
      v = doc->at(json::json_pointer(spec["pointer"].get<std::string>()));
    } catch (const std::exception&) {
      log_.error("scene " + file + ": " + assets_.pathOf(rel) + " has nothing at " + spec["pointer"].get<std::string>());
      return nullptr;
    }
    const std::string pluck = spec["pluck"].get<std::string>();
    if (!pluck.empty() && v.is_array()) {
      json out = json::array();
      for (const auto& e : v) out.push_back(e.is_object() && e.contains(pluck) ? e[pluck] : json(""));
      v = out;
    }
    return v;
  };
  json result;
  if (spec["files"].is_array()) {
    result = json::array();
    for (const auto& f : spec["files"]) {
      json v = fetch(f.get<std::string>());
      result.push_back(v.is_null() ? json("") : v);
    }
  } else {
    result = fetch(spec["files"].get<std::string>());
    if (result.is_null()) result = json::array();
  }
  if (result.is_array() && pad > 0) {
    const json empty = !result.empty() && result[0].is_number() ? json(0) : json("");
    for (int i = 0; i < pad; ++i) result.insert(result.begin(), empty);
  }
  return result;
}

json SceneLibrary::expandAgain(const json& value, const json& defines, const std::string& file) {
  // Defines that name each other in a circle would never settle.
  if (expandDepth_ >= 16) {
    log_.error("scene " + file + ": defines refer to each other in a circle near " + value.dump());
    return value;
  }
  ++expandDepth_;
  json out = expand(value, defines, file);
  --expandDepth_;
  return out;
}

bool SceneLibrary::buildObjects(const json& specs, const std::string& file, World& world, Object* parent,
                                std::vector<Object*>* createdOut, std::string& error) {
  static const std::set<std::string> objectKeys = {"name", "active", "keep", "rect", "components", "children"};
  std::vector<Object*> roots;
  std::vector<PendingFields> pending;
  std::string where;

  std::function<void(const json&, Object*)> create = [&](const json& spec, Object* under) {
    if (!spec.is_object() || !spec.contains("name") || !spec["name"].is_string())
      throw BuildError("an object needs a \"name\"" + (where.empty() ? "" : " (under " + where + ")"));
    Object* o = world.createObject(spec["name"].get<std::string>(), under);
    if (under == parent) roots.push_back(o);
    where = o->path();
    for (const auto& kv_ : spec.items()) {
      const std::string& k = kv_.key();
      if (!objectKeys.count(k)) throw BuildError("object " + where + ": unknown key \"" + k + "\"");
    }
    if (spec.contains("rect")) {
      try {
        readRect(o->rect, spec["rect"]);
      } catch (const std::exception& e) {
        throw BuildError("object " + where + ", " + e.what());
      }
    }
    o->keepAcrossLoads = spec.value("keep", false);
    static const json kNone = json::array();
    const json& comps = spec.contains("components") ? spec["components"] : kNone;
    const json& kids = spec.contains("children") ? spec["children"] : kNone;
    for (const auto& cs : comps) {
      const std::string type = cs.value("type", "");
      const TypeInfo* t = registry_.find(type);
      if (!t) throw BuildError("object " + where + ": unknown component type \"" + type + "\"");
      Component* c = o->add(*t);
      if (cs.contains("enabled")) c->setEnabled(cs["enabled"].get<bool>());
      pending.push_back({c, &cs, where});
    }
    for (const auto& child : kids) create(child, o);
    // Active last, so the flag of a parent does not hide children while they are made.
    if (spec.contains("active")) o->setActive(spec["active"].get<bool>());
  };

  world.beginLoad();
  bool ok = true;
  try {
    if (!specs.is_array()) throw BuildError("expected a list of objects");
    for (const auto& spec : specs) create(spec, parent);
    ScopeContext ctx(world, assets_, roots, parent);
    for (auto& p : pending) {
      const TypeInfo& t = *p.component->type();
      for (auto it = p.spec->begin(); it != p.spec->end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "type" || k == "enabled") continue;
        const FieldInfo* f = t.field(k);
        if (!f) throw BuildError("object " + p.objectPath + ": " + t.name + " has no field \"" + k + "\"");
        try {
          f->set(*p.component, v, ctx);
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
  if (ok && createdOut) *createdOut = roots;
  return ok;
}

Object* SceneLibrary::instantiate(const SceneTemplate& tmpl, World& world, Object* parent) {
  std::vector<Object*> created;
  std::string error;
  const json expanded = expand(tmpl.objects, tmpl.defines, tmpl.path);
  if (!buildObjects(expanded, tmpl.path, world, parent, &created, error)) {
    log_.error(error);
    return nullptr;
  }
  return created.empty() ? nullptr : created.front();
}

}  // namespace engine
