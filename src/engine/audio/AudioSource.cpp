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
  Stop();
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

void AudioSource::Disabled() { Stop(); }
void AudioSource::Destroyed() { Stop(); }

}  // namespace engine
