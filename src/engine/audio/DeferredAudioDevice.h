#pragma once
// Sound asked for before the sound device is open, kept until it is: the window shows its first
// picture before it opens the device (SDL may try several sound drivers) and starts the music
// (opening the stream decodes its first buffer). When the device comes, what is still wanted
// starts on it in the order asked, paused and muted as asked; everything after goes straight
// to it. The voices handed out before stay valid: they are counted down from the top of the
// id range, which a device counting up from 1 never reaches.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class DeferredAudioDevice : public AudioDevice {
 public:
  std::uint32_t play(const AudioClip& clip, float volume, bool loop) override;
  void stop(std::uint32_t voice) override;
  void setVolume(std::uint32_t voice, float volume) override;
  void pauseAll(bool paused) override;
  void setMuted(bool muted) override;

  // Hands everything to `device` from now on (borrowed; close() before it goes).
  void open(AudioDevice& device);
  // Back to keeping: the device is going.
  void close();
  bool isOpen() const { return device_ != nullptr; }

 private:
  struct Asked {
    std::uint32_t voice;
    const AudioClip* clip;
    float volume;
    bool loop;
  };
  // The device's voice for one handed out here before it opened, else `voice` itself.
  std::uint32_t onDevice(std::uint32_t voice) const;

  AudioDevice* device_ = nullptr;
  std::vector<Asked> asked_;                                // before the device, in order
  std::unordered_map<std::uint32_t, std::uint32_t> moved_;  // voice handed out before -> the device's
  std::uint32_t nextVoice_ = UINT32_MAX;
  bool paused_ = false;
  bool muted_ = false;
};

}  // namespace engine
