#include "home/PremiumFeaturesManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/Voice.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "game/Keys.h"
#include "game/Store.h"

namespace game {

PremiumFeaturesManager* PremiumFeaturesManager::Instance(engine::World& w) {
  for (engine::Component* c : w.components(w.registry().typeOf<PremiumFeaturesManager>(), false)) {
    auto* p = static_cast<PremiumFeaturesManager*>(c);
    if (p->instance_) return p;
  }
  return nullptr;
}

engine::AudioSource* PremiumFeaturesManager::music() const {
  if (engine::AudioSource* found = music_.get(); found && &found->object() == &object()) return found;
  music_ = engine::Ref<engine::AudioSource>(object().get<engine::AudioSource>());
  return music_.get();
}

void PremiumFeaturesManager::Created() {
  if (Instance(world())) {
    object().destroy();
    return;
  }
  instance_ = true;
  // Only a root can be kept; the holder's object is lifted out of its scene to survive.
  if (object().parent()) object().setParent(nullptr);
  object().keepAcrossLoads = true;
  // A build of one scene (the interview, the single-scene flow) never leaves its first scene,
  // where the volume is not followed; the music starts as the setting says instead of loud.
  if (engine::AudioSource* src = music()) src->setVolume(volumeNow(world()));
}

void PremiumFeaturesManager::Update() {
  if (!instance_ || world().sceneIndex() == 0) return;
  if (engine::AudioSource* src = music()) src->setVolume(volumeNow(world()));
}

float PremiumFeaturesManager::volumeNow(engine::World& w) {
  if (Prefs(w).getInt(keys::Music) != 1) return 0;
  auto* voice = w.service<engine::Voice>();
  return voice && voice->speaking() ? kUnderVoice : kVolume;
}

}  // namespace game
