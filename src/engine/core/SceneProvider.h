#pragma once
// Where scenes come from (the data layer implements it).
#include <string>
#include <string_view>

namespace engine {

class World;

class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual int sceneCount() const = 0;
  virtual int sceneIndex(std::string_view name) const = 0;  // -1 when not in the build
  virtual std::string sceneName(int index) const = 0;       // "" when out of range
  // Creates the scene's roots in the world (inside beginLoad/endLoad); false with a message.
  virtual bool build(std::string_view name, World& world, std::string& error) = 0;
  // The world is going away: forget what was kept about its objects.
  virtual void worldGone(World&) {}
};

}  // namespace engine
