#pragma once
// Sound through SDL2_mixer: WAV and OGG clips decoded once and kept per clip, one mixer channel
// per playing voice (more channels are allocated when all are busy), looping, per-voice volume,
// pause and mute of everything. A looping OGG clip (the music) is streamed instead while no other
// is: decoding 32 s of music whole held the level's start for tens of milliseconds and its
// samples in memory. openAudioDevice() falls back to silence with one info line when
// there is no sound device.
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine::backend {

class MixerAudioDevice : public AudioDevice {
 public:
  // Use open(); the device is ready only when it returns one.
  static std::unique_ptr<MixerAudioDevice> open(Log& log, std::string& error);
  ~MixerAudioDevice() override;

  std::uint32_t play(const AudioClip& clip, float volume, bool loop) override;
  void stop(std::uint32_t voice) override;
  void setVolume(std::uint32_t voice, float volume) override;
  void pauseAll(bool paused) override;
  void setMuted(bool muted) override;

  int channels() const { return static_cast<int>(voiceOnChannel_.size()); }
  bool playing(std::uint32_t voice) const;

 private:
  explicit MixerAudioDevice(Log& log);
  Mix_Chunk* chunk(const AudioClip& clip);
  int channelOf(std::uint32_t voice) const;
  // Starts the clip as the music stream; false when it cannot be (the caller decodes it).
  bool stream(const AudioClip& clip, float volume);
  bool isMusic(std::uint32_t voice) const { return voice != 0 && voice == musicVoice_ && Mix_PlayingMusic(); }
  void setMusicVolume(float volume);

  Log& log_;
  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;  // nullptr: unreadable, reported
  std::vector<std::uint32_t> voiceOnChannel_;                // 0: free
  std::uint32_t lastVoice_ = 0;
  bool paused_ = false;
  bool muted_ = false;
  std::string musicBytes_;  // what the stream reads from while it plays
  Mix_Music* music_ = nullptr;
  std::uint32_t musicVoice_ = 0;
  float musicVolume_ = 1;
};

// The mixer when a device opens, otherwise the silent device: with one info line in the log, or,
// when `whyNone` is given, with the reason there instead (the caller says it where it belongs).
std::unique_ptr<AudioDevice> openAudioDevice(Log& log, std::string* whyNone = nullptr);

}  // namespace engine::backend
