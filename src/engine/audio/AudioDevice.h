#pragma once
// What plays sound: the SDL mixer with a device, nothing headless (sources keep their own
// virtual clock either way, so game logic sees the same lengths).
#include <cstdint>

namespace engine {

struct AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Returns a voice id (0: none).
  virtual std::uint32_t play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(std::uint32_t voice) = 0;
  virtual void setVolume(std::uint32_t voice, float volume) = 0;
  virtual void pauseAll(bool paused) = 0;
  virtual void setMuted(bool muted) = 0;
};

class SilentAudioDevice : public AudioDevice {
 public:
  std::uint32_t play(const AudioClip&, float, bool) override { return 0; }
  void stop(std::uint32_t) override {}
  void setVolume(std::uint32_t, float) override {}
  void pauseAll(bool) override {}
  void setMuted(bool) override {}
};

}  // namespace engine
