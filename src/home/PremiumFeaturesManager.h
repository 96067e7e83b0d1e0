#pragma once
// The one holder of the background music, kept across scene loads. A second holder arriving
// with a later scene removes itself, so the music never restarts. The music plays at half volume
// when the setting is on, lower while the voice reads aloud, and not at all when it is off.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace engine {
class AudioSource;
}

namespace game {

class PremiumFeaturesManager : public engine::Component {
 public:
  // The live instance of this world, or nullptr.
  static PremiumFeaturesManager* Instance(engine::World& w);
  engine::AudioSource* music() const;
  static constexpr float kVolume = 0.5f;
  static constexpr float kUnderVoice = 0.15f;
  // The volume the music should have now.
  static float volumeNow(engine::World& w);

  void Created() override;
  void Update() override;
  bool isInstance() const { return instance_; }

 private:
  bool instance_ = false;
  mutable engine::Ref<engine::AudioSource> music_;  // found once: the volume is followed every frame
};

}  // namespace game
