#pragma once
// The only code that opens a level scene or the end scene. Its level number is the services'
// current level index, read anew at every use.
#include "engine/core/Component.h"

namespace game {

class LevelDataController : public engine::Component {
 public:
  // The scene's instance, or one made on a kept object when the scene has none.
  static LevelDataController& Instance(engine::World& w);
  static int GetLevelID(engine::World& w);

  void PlayLevel();
  void OnFinishGame();
};

}  // namespace game
