#pragma once
// Addresses of objects in driver scripts:
//   Root/Child/"Name with spaces"   object names from a root (kept roots count as roots)
//   Type                             the object carrying the one live component of Type
//   Type#i                           the i-th live component of Type in tree order (from 0)
//   Type.field, Type.field[i]        the object a reference field (or element i) refers to
//   ADDR/#i, ADDR/..                 the i-th child, the parent; any form may go on with /Child
// Type may be a registered alias (LevelController, Level7). Two children of one parent with the
// same name make a path through them ambiguous: refused, naming both.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/DriverScript.h"

namespace engine {
class World;
class Object;
class Component;
struct TypeInfo;
struct FieldInfo;
}  // namespace engine

namespace app {

// The address names nothing (the one error `exists` turns into 0).
struct AddressMissing : ScriptError {
  using ScriptError::ScriptError;
};

// "Type", "Type#i", "Type.field", "Type.field[i]" split up; type is null when the name is no
// registered type.
struct TypeRef {
  const engine::TypeInfo* type = nullptr;
  std::string typeName;
  std::optional<int> componentIndex;  // #i
  std::string field;                  // "" when none
  std::optional<int> element;         // [i]
};

// Parses a type reference; nullopt when `text` is not of that form or names no registered type.
std::optional<TypeRef> parseTypeRef(const engine::World& world, std::string_view text);
// Like parseTypeRef but every failure is a ScriptError (for arguments that must be a type).
TypeRef requireTypeRef(const engine::World& world, std::string_view text, bool allowField);

// The object at an address; throws AddressMissing when it names nothing, ScriptError when it
// is malformed or ambiguous.
engine::Object& resolveAddress(engine::World& world, std::string_view address);
// nullptr instead of AddressMissing.
engine::Object* findAddress(engine::World& world, std::string_view address);

// resolveAddress with a memory: an address made of names only (no type, label or ** part) is
// answered from what it named last time, or the miss it was, while the world's tree of objects
// has not changed (engine::World::treeChanges), nor the registered type names. A waitfor asks
// the same address every frame.
class AddressCache {
 public:
  engine::Object& resolve(engine::World& world, std::string_view address);
  engine::Object* find(engine::World& world, std::string_view address);

 private:
  struct Entry {
    std::uint64_t object = 0;  // its id; 0 for a miss
    std::string missing;       // the miss's message
  };
  // The world's serial and tree changes, and the registry's name changes, they hold for.
  std::uint64_t world_ = 0, changes_ = 0, names_ = 0;
  std::map<std::string, Entry, std::less<>> entries_;
};

// The component a type reference names: with `on`, the one of that type on that object;
// otherwise the one live component (or, when none is live, the one there is), or #i.
engine::Component& resolveComponent(engine::World& world, const TypeRef& ref, engine::Object* on);

// Components of a type in tree order; liveOnly: enabled on objects active in the tree.
std::vector<engine::Component*> componentsOf(const engine::World& world, const engine::TypeInfo& type, bool liveOnly);

// Fills in every field still waiting for a held-back file (engine::SceneLibrary::fillHeld), so a
// script reads and writes the fields the scene made, whatever language is shown.
void fillHeldFields(engine::World& world);

// The registered field a type reference names (throws when absent).
const engine::FieldInfo& requireField(const TypeRef& ref);

// An address that names exactly this object: names from its root, /#i where a name is shared
// with a sibling, quoted where a name needs it. The root is quoted when it has a type's name.
std::string addressOf(const engine::World& world, const engine::Object& object);

// Up to `count` of `names` nearest to `wanted`, nearest first.
std::vector<std::string> nearestNames(std::string_view wanted, const std::vector<std::string>& names,
                                      std::size_t count = 5);

}  // namespace app
