#pragma once
// Scenes, templates and build lists from JSON under the data folder.
//
// A build list, data/builds/NAME.json: {"scenes": ["Boot", "Level1", ..., "EndGame"]}; index 0
// first. Scene NAME lives in data/scenes/NAME.json (or data/scenes/levels/NAME.json):
//   { "template": "LevelTemplate",          optional: start from a template's objects
//     "defines": { "N": 7 },                values for "${N}" in the template and the scene
//     "objects": [ OBJECT, ... ],           more roots
//     "overrides": [ { "path": "Canvas/Stage/Girl", "active": false, "name": "...",
//                      "rect": { ... }, "components": { "Image": { "sprite": "x" } },
//                      "removeComponents": ["Rotator"], "children": [ OBJECT ], "remove": true } ] }
// OBJECT: { "name": "Play", "active": true, "keep": false,
//           "rect": { "anchorMin": [x,y], "anchorMax": [x,y], "anchor": [x,y], "stretch": true,
//                     "pivot": [x,y], "offset": [x,y], "size": [w,h], "scale": [x,y],
//                     "rotation": deg, "z": 0 },
//           "components": [ { "type": "Image", "enabled": true, FIELD: VALUE, ... } ],
//           "children": [ OBJECT, ... ] }
// Field values are JSON; references to objects or components are paths from the roots of the
// file being built; sprites, clips, controllers and templates are asset names.
// Before building, "${NAME}" in any string is replaced by the define (a whole-string "${N}"
// keeps the define's JSON type), and a value { "$data": FILE or [FILES], "pointer": "/a/b",
// "pluck": "key", "pad": 1 } is replaced by data read from those JSON files (a list of files
// gives a list of values; pluck maps a list of objects to one key; pad puts empty entries first).
// A broken file fails the load with one message naming file, object path and field. A file the
// assets hold back (AssetStore::holdBack) is read as missing by a directive in a component field,
// and that field is set again, from the same directive, by fillHeld once the file is let in.
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Ids.h"
#include "engine/core/SceneProvider.h"
#include "engine/data/Assets.h"

namespace engine {

class Object;
class Registry;
class World;

// Whether a path names a file inside the data folder: relative, and no ".." part. Every file a
// scene or a settings file names is held to this.
bool insideDataFolder(const std::string& rel);

class SceneLibrary : public SceneProvider {
 public:
  SceneLibrary(AssetStore& assets, Registry& registry, Log& log);

  // Reads data/builds/NAME.json; false with a message naming the file.
  bool loadBuild(std::string_view buildName, std::string& error);
  void setBuild(std::vector<std::string> scenes) { scenes_ = std::move(scenes); }
  const std::vector<std::string>& build() const { return scenes_; }

  int sceneCount() const override { return static_cast<int>(scenes_.size()); }
  int sceneIndex(std::string_view name) const override;
  std::string sceneName(int index) const override;
  bool build(std::string_view name, World& world, std::string& error) override;

  // Builds a scene file's objects without the build list (tests, tools).
  bool buildFile(const std::string& relPath, World& world, std::string& error);
  // Creates a template's objects under parent (nullptr: as roots); their hooks run at once.
  // Returns the first new object, nullptr with an error logged.
  Object* instantiate(const SceneTemplate& tmpl, World& world, Object* parent);
  // Builds object nodes (already expanded) into the world; false with a message.
  bool buildObjects(const nlohmann::json& nodes, const std::string& file, World& world, Object* parent,
                    std::vector<Object*>* created, std::string& error);
  // Resolves "${NAME}" and "$data" in a JSON value. Throws std::runtime_error naming the place
  // (a JSON pointer into value) of a malformed directive, or of text that grows past 1 MB.
  nlohmann::json expand(const nlohmann::json& value, const nlohmann::json& defines, const std::string& file);

  AssetStore& assets() { return assets_; }

  // Sets again, in `world`, each field built while a file it names was held back and since let
  // in; a field that still names a held-back file waits for it. A field that no longer takes
  // its value is named in one error line. `everything`: reads the held-back files too, so no
  // field waits any more (the driver reads and writes fields as the scene would have them).
  void fillHeld(World& world, bool everything = false);
  void worldGone(World& world) override;

 private:
  // The lists and objects of one tree that expanding could change (the rest is copied whole).
  using Changing = std::unordered_set<const nlohmann::json*>;
  // A "$data" directive that named a held-back file, as one expansion met it.
  struct HeldDirective {
    nlohmann::json directive;                       // as written, "${NAME}"s and all
    std::string where;                              // its place, for messages
    std::vector<std::string> files;                 // the held-back files it names
    std::shared_ptr<const nlohmann::json> defines;  // the expansion's
    std::string file;                               // the scene or template
  };
  // A component field waiting for held-back files.
  struct HeldField {
    World* world;
    ComponentId component;
    std::string objectPath, field;
    nlohmann::json value;  // the value it was set to, held-back texts empty
    std::vector<std::pair<nlohmann::json::json_pointer, HeldDirective>> directives;  // where in value
  };
  // The values a build reads from the files and expands as it goes.
  struct Expansion {
    const nlohmann::json& defines;
    const std::string& file;
    const Changing& changing;
  };
  // A root object to build and its place in the file's values.
  struct Root {
    const nlohmann::json* node;
    std::string place;
  };
  // buildObjects over roots (nullptr: the file gave no list); with an expansion, from the
  // files as written, each value expanded as it is read.
  bool buildNodes(const std::vector<Root>* roots, const std::string& file, World& world, Object* parent,
                  std::vector<Object*>* created, const Expansion* expansion, std::string& error);
  void beginExpansion(const nlohmann::json& defines);
  nlohmann::json dataValue(const nlohmann::json& directive, const nlohmann::json& defines, const std::string& file,
                           const std::string& where, int depth, std::vector<std::string>* held);
  bool takeHeld(nlohmann::json& value, const nlohmann::json::json_pointer& at,
                std::vector<std::pair<nlohmann::json::json_pointer, HeldDirective>>& out);
  void setField(World& world, HeldField& h);

  std::string sceneFile(std::string_view name) const;
  bool applyOverrides(nlohmann::json& objects, const nlohmann::json& overrides, const std::string& file,
                      std::string& error);
  bool applyOverride(nlohmann::json& objects, const nlohmann::json& override, const std::string& file,
                     std::string& error);
  // Expands the tree rooted at value, copying at once what cannot change.
  nlohmann::json expandWhole(const nlohmann::json& value, const nlohmann::json& defines, const std::string& file,
                             const std::string& where, int depth);
  // changing: the tree's lists and objects that may change, or nullptr to expand each value.
  nlohmann::json expandAt(const nlohmann::json& value, const nlohmann::json& defines, const std::string& file,
                          const std::string& where, int depth, const Changing* changing = nullptr);
  nlohmann::json expandText(const std::string& text, const nlohmann::json& defines, const std::string& file,
                            const std::string& where);
  nlohmann::json expandData(const nlohmann::json& directive, const nlohmann::json& defines, const std::string& file,
                            const std::string& where, int depth);

  nlohmann::json expandAgain(const nlohmann::json& value, const nlohmann::json& defines, const std::string& file,
                             const std::string& where);

  AssetStore& assets_;
  Registry& registry_;
  int expandDepth_ = 0;
  std::set<std::string> unreadable_;  // data files of the current expansion already reported
  const nlohmann::json* expandDefines_ = nullptr;      // the current expansion's defines
  std::shared_ptr<const nlohmann::json> heldDefines_;  // a copy, once a directive is held
  bool holding_ = false;                 // the current directive may leave held-back files out
  std::vector<HeldDirective> held_;      // met by the current expansion, by placeholder number
  std::vector<HeldField> heldFields_;
  Log& log_;
  std::vector<std::string> scenes_;
};

}  // namespace engine
