#pragma once
// The one holder of the background music, kept across scene loads. A second holder arriving
// with a later scene removes itself, so the music never restarts.
#include "engine/core/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class PremiumFeaturesManager : public engine::Component {
 public:
  // The live instance of this world, or nullptr.
  static PremiumFeaturesManager* Instance(engine::World& w);
  engine::AudioSource* music() const;

  void Created() override;
  void Update() override;
  bool isInstance() const { return instance_; }

 private:
  bool instance_ = false;
};

}  // namespace game
