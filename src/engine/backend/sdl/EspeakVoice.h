#pragma once
// Reads text aloud with espeak-ng, into the game's own mixer: words are made on a worker thread
// (the game never waits for them), resampled to the mixer's format and played on a mixer
// channel kept for speech, so the player's mute applies to them as to every sound. A new
// utterance cuts the one before. Languages are the interface codes; Chinese speaks Mandarin.
#include <SDL2/SDL_mixer.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Voice.h"
#include "engine/core/Log.h"

namespace engine::backend {

class EspeakVoice : public Voice {
 public:
  // Nothing when the mixer is not open or espeak-ng cannot start (one info line says why).
  static std::unique_ptr<EspeakVoice> open(Log& log);
  ~EspeakVoice() override;

  void say(const std::string& text, const std::string& language, float volume) override;
  bool speaking() override;

  // The espeak-ng voice for an interface language code.
  static std::string voiceName(const std::string& language);
  // Mono samples at `fromRate` as interleaved stereo at `toRate` (linear interpolation).
  static std::vector<std::int16_t> toStereo(const std::vector<std::int16_t>& mono, int fromRate, int toRate);

 private:
  struct Job {
    std::uint64_t id = 0;
    std::string text, voice;
    float volume = 1;
  };
  EspeakVoice(Log& log, int mixRate);
  void work();

  Log& log_;
  int mixRate_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool startFailed_ = false;
  Job wanted_;                        // the newest utterance asked for
  std::uint64_t made_ = 0;            // the id of the words in `ready_`
  std::vector<std::int16_t> ready_;   // made, not yet handed to the mixer
  float readyVolume_ = 1;
  std::vector<std::int16_t> playing_;  // what the channel plays (the mixer reads it)
  Mix_Chunk* chunk_ = nullptr;
  std::thread worker_;
};

}  // namespace engine::backend
