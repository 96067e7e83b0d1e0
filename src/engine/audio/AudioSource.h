#pragma once
// A sound source on an object. Playing state follows game time: a clip plays for its length
// (for ever when looping) whether or not a device is there. Every start shows on the stream as
// "sound CLIP", and a Stop that cuts one short as "audio stop CLIP". A clip played once plays to
// its end when its object is disabled or destroyed; a looping one stops then.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace engine {

class AudioSource : public Component {
 public:
  ClipRef clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const AudioClip* c, float volumeScale = 1);
  void Stop();
  bool isPlaying() const;
  void setVolume(float v);
  void setClip(const AudioClip* c) { clip.asset = c; }

  void Created() override;
  void Disabled() override;
  void Destroyed() override;

 private:
  void halt();
  void letGo();
  double startedAt_ = -1;
  double length_ = 0;
  std::uint32_t voice_ = 0;
};

}  // namespace engine
