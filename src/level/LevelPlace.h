#pragma once
// Dresses a level from its row of the level table when the scene is made: the background of the
// row's place, and the man and the girl in the row's outfit (each sprite their animators show, or
// the other looks the level gives the man, is swapped for its outfit's version). A level without a
// table row keeps the scene's pictures.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace engine {
class Animator;
class AssetStore;
}  // namespace engine

namespace game {

struct LevelRow;

class LevelPlace : public engine::Component {
 public:
  int Level = 0;
  engine::ObjectRef Background;
  engine::ObjectRef Man;
  engine::ObjectRef Girl;
  std::vector<engine::ControllerRef> ManLooks;  // controllers the level may give the man later

  void Created() override;

 private:
  void dress(engine::Object* character, const std::vector<engine::ControllerRef>& looks, const LevelRow& row,
             engine::AssetStore& assets);
};

}  // namespace game
