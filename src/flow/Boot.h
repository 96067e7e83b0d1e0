#pragma once
// Starts the game from the boot scene: has the services install the platform bridge, shows the
// splash while the services load, then opens the current level and shows the banner.
#include "engine/core/Component.h"
#include "flow/SplashScreen.h"

namespace game {

class Boot : public engine::Component {
 public:
  engine::Ref<SplashScreen> splash;

  void Created() override;
  void FirstFrame() override;
  void Destroyed() override;
  void OnGameConfigLoaded(const std::string& json);

 private:
  engine::Sequence Run();
  int handler_ = 0;
};

}  // namespace game
