/*
 * Plays the scene's sound effects, choosing the clip per event and sending it through play, which
 * uses one main source and adds temporary ones when sounds overlap. Each event checks the stored
 * sound setting itself. Events that carry meaning, such as a voice or a result, also go to the
 * captions and the spoken titles.
 */
#include "home/SoundManager.h"

#include "engine/core/Lifetime.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "home/SelfVoicing.h"
#include "home/SoundCaptions.h"

namespace game {

void SoundManager::Created() {
  Prefs prefs(world());
  // An empty entry marks the first run. Once the marker is written, a stored 0 is the player's own
  // choice and later starts leave it alone.
  if (prefs.getString(keys::Ads).empty()) {
    // First-run defaults: a start after a power cut that lost them sets the same ones again.
    const auto saved = prefs.group(Prefs::Sync::Later);
    prefs.setString(keys::Ads, keys::AdsMarker);
    for (const char* k : {keys::Sound, keys::Music, keys::Haptic})
      if (prefs.getInt(k) == 0) prefs.setInt(k, 1);
  }
  // A source set in the scene is kept; one is added just when the field names none.
  if (!aSource) {
    auto* src = object().add<engine::AudioSource>();
    src->loop = false;
    src->playOnAwake = false;
    src->volume = 1;
    aSource = engine::Ref<engine::AudioSource>(src);
  }
}

bool SoundManager::soundOn() const { return Prefs(world()).getInt(keys::Sound) == 1; }

void SoundManager::play(const engine::AudioClip* clip) {
  if (!clip) return;
  engine::AudioSource* main = aSource.get();
  if (main && !main->isPlaying()) {
    main->setClip(clip);
    // Set again for each clip, since the source is reused and may have been left at another
    // volume.
    main->setVolume(1);
    main->Play();
    return;
  }
  // The main source is busy: a temporary source that removes itself when its clip ends.
  engine::Object* o = world().createObject("OneShot", &object());
  auto* src = o->add<engine::AudioSource>();
  src->playOnAwake = false;
  src->loop = false;
  src->volume = 1;
  src->setClip(clip);
  src->Play();
  o->add<engine::Lifetime>()->seconds = clip->length;
}

void SoundManager::onButtonTap() {
  if (soundOn()) play(buttonClip.get());
}
void SoundManager::onButtonTapBack() {
  if (soundOn()) play(buttonClipBack.get());
}
void SoundManager::onButtonTapRetry() {
  if (soundOn()) play(buttonClipRetry.get());
}
void SoundManager::onLevelClear() {
  // Caption and speech come before the sound check, so a player with sound off still gets them;
  // each checks its own option.
  SoundCaptions::say(world(), &SoundCaptions::Clear);
  SelfVoicing::sayIn(world(), &SelfVoicing::Complete);
  if (!soundOn()) return;
  world().log().info("LVVVV");
  play(LevelClearClip.get());
}
void SoundManager::onLevelFailed() {
  SoundCaptions::say(world(), &SoundCaptions::Failed);
  SelfVoicing::sayIn(world(), &SelfVoicing::Failed);
  if (soundOn()) play(LevelFailed.get());
}

void SoundManager::onAnsVoice(bool isman) {
  SoundCaptions::say(world(), isman ? &SoundCaptions::Man : &SoundCaptions::Girl);
  if (!soundOn()) return;
  const auto& list = isman ? Manvoice : GirlVoice;
  // Must return before the pick below, which would have no element to index in an empty list.
  if (list.empty()) {
    world().log().error(std::string("SoundManager: no ") + (isman ? "man" : "girl") + " voices in this scene");
    return;
  }
  play(list[static_cast<std::size_t>(world().random().range(0, static_cast<int>(list.size())))].get());
}


void SoundManager::onCoin() {
  if (!soundOn()) return;
  const double now = world().time();
  // Coins closer together than coinGap are dropped. With a gap of 0.1 and a coin at 2.0, one at
  // 2.05 is silent and one at 2.1 plays; the 1e-9 forgives rounding at that edge. A negative
  // lastCoin_ skips the test.
  if (lastCoin_ >= 0 && now < lastCoin_ + coinGap - 1e-9) return;
  // Dropped coins do not reach this line, so a steady stream of them cannot keep pushing the next
  // sound back.
  lastCoin_ = now;
  play(CoinClip.get());
}

void SoundManager::onWhoosh() {
  if (soundOn()) play(WhooshClip.get());
}

void SoundManager::onConfetti() {
  if (soundOn()) play(ConfettiClip.get());
}

}  // namespace game
