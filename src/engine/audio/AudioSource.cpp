#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"

namespace engine {

void AudioSource::Created() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  if (!clip) return;
  halt();
  startedAt_ = world().time();
  length_ = clip->length;
  world().stream().emit("sound " + clip->name);
  if (auto* dev = world().service<AudioDevice>(); dev && !clip->missing) voice_ = dev->play(*clip.get(), volume, loop);
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
  if (!c) return;
  world().stream().emit("sound " + c->name);
  if (auto* dev = world().service<AudioDevice>(); dev && !c->missing) dev->play(*c, volume * volumeScale, false);
}

void AudioSource::Stop() {
  if (isPlaying() && clip) world().stream().emit("audio stop " + clip->name);
  halt();
}

void AudioSource::halt() {
  if (voice_)
    if (auto* dev = world().service<AudioDevice>()) dev->stop(voice_);
  voice_ = 0;
  startedAt_ = -1;
}

bool AudioSource::isPlaying() const {
  if (startedAt_ < 0) return false;
  if (loop) return true;
  return world().time() < startedAt_ + length_ - 1e-9;
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (voice_)
    if (auto* dev = world().service<AudioDevice>()) dev->setVolume(voice_, v);
}

// A clip played once finishes on the device when its source goes (a sound logo outlives the
// splash's scene); a looping one would play for ever, so it stops.
void AudioSource::letGo() {
  if (loop) halt();
  else voice_ = 0;
}

void AudioSource::Disabled() { letGo(); }
void AudioSource::Destroyed() { letGo(); }

}  // namespace engine
