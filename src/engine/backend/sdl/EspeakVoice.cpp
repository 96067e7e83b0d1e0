/*
 * Speech moves between two threads that share state under one mutex. say() overwrites a single
 * wanted utterance under a new id, the worker synthesises and resamples it, and speaking() hands
 * the result to the mixer. Playback starts inside speaking(), so the game has to keep calling it
 * for words to be heard. Samples whose id is no longer the wanted one are dropped.
 */
#include "engine/backend/sdl/EspeakVoice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>

namespace engine::backend {

namespace {
constexpr int kSpeechChannel = 0;  // kept out of the mixer's own picks by Mix_ReserveChannels

// espeak-ng hands the samples over in pieces; the buffer comes back as the events' user data.
int collect(short* wav, int samples, espeak_EVENT* events) {
  auto* out = events ? static_cast<std::vector<std::int16_t>*>(events->user_data) : nullptr;
  if (wav && samples > 0 && out) out->insert(out->end(), wav, wav + samples);
  // Zero lets the synthesis continue; 1 would abort it.
  return 0;
}
}  // namespace

std::string EspeakVoice::voiceName(const std::string& language) { return language == "zh" ? "cmn" : language; }

std::vector<std::int16_t> EspeakVoice::toStereo(const std::vector<std::int16_t>& mono, int fromRate, int toRate) {
  std::vector<std::int16_t> out;
  if (mono.empty() || fromRate <= 0 || toRate <= 0) return out;
  // Three samples from 22050 to 44100 give 6 frames: frame 1 sits at 0.5, halfway between samples
  // 0 and 1, and frame 5 at 2.5, where k is clamped to 2 and the last sample is held.
  const auto frames = static_cast<std::size_t>(static_cast<double>(mono.size()) * toRate / fromRate);
  out.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double at = static_cast<double>(i) * fromRate / toRate;
    const auto j = std::min(static_cast<std::size_t>(at), mono.size() - 1);
    const std::size_t k = std::min(j + 1, mono.size() - 1);
    const double u = at - static_cast<double>(j);
    const auto v = static_cast<std::int16_t>(std::lround(mono[j] * (1 - u) + mono[k] * u));
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

std::unique_ptr<EspeakVoice> EspeakVoice::open(Log& log) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The samples reach the mixer raw, with no conversion, so only a 16-bit stereo device will do.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2) {
    log.info("self-voicing: no sound device to speak through");
    return nullptr;
  }
  return std::unique_ptr<EspeakVoice>(new EspeakVoice(log, rate));
}

EspeakVoice::EspeakVoice(Log& log, int mixRate) : log_(log), mixRate_(mixRate) {
  Mix_ReserveChannels(kSpeechChannel + 1);
  worker_ = std::thread([this] { work(); });
}

EspeakVoice::~EspeakVoice() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
  Mix_HaltChannel(kSpeechChannel);
  if (chunk_) Mix_FreeChunk(chunk_);
  Mix_ReserveChannels(0);
}

void EspeakVoice::say(const std::string& text, const std::string& language, float volume) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An utterance the worker has not picked up yet is replaced, not queued.
    wanted_ = {wanted_.id + 1, text, voiceName(language), volume};
  }
  wake_.notify_all();
}

bool EspeakVoice::speaking() {
  std::vector<std::int16_t> fresh;
  float volume = 1;
  bool pending = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_.empty() && made_ == wanted_.id) {
      fresh.swap(ready_);
      volume = readyVolume_;
    }
    ready_.clear();
    // After a failed start this stays false, so a caller waiting for silence is not held forever.
    pending = !startFailed_ && made_ != wanted_.id;
  }
  if (!fresh.empty()) {
    // The chunk points into playing_ without copying it, so the channel must stop before the chunk
    // is freed and the buffer swapped.
    Mix_HaltChannel(kSpeechChannel);
    if (chunk_) Mix_FreeChunk(chunk_);
    playing_.swap(fresh);
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(playing_.data()),
                               static_cast<Uint32>(playing_.size() * sizeof(std::int16_t)));
    if (chunk_ && Mix_PlayChannel(kSpeechChannel, chunk_, 0) == kSpeechChannel)
      Mix_Volume(kSpeechChannel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
  return pending || Mix_Playing(kSpeechChannel) != 0;
}

void EspeakVoice::work() {
  // espeak-ng starts at the first utterance: a game that never reads aloud never starts it (and
  // espeak-ng 1.51 does not end cleanly when it was started and never spoke).
  int rate = 0;
  std::string voice;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Both ids start at 0, so the worker sleeps until the first say().
      wake_.wait(lock, [this] { return quit_ || wanted_.id != made_; });
      if (quit_) break;
      job = wanted_;
    }
    if (rate == 0) {
      rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
      if (rate <= 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        startFailed_ = true;
        log_.info("self-voicing: espeak-ng could not start; reading aloud is silent");
        return;
      }
      espeak_SetSynthCallback(collect);
    }
    std::vector<std::int16_t> mono;
    // The name is remembered only on success, so a refused voice is tried again with the next job.
    if (job.voice != voice && espeak_SetVoiceByName(job.voice.c_str()) == EE_OK) voice = job.voice;
    // Synchronous output fills `mono` through collect() before this returns.
    espeak_Synth(job.text.c_str(), job.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &mono);
    std::vector<std::int16_t> stereo = toStereo(mono, rate, mixRate_);
    std::lock_guard<std::mutex> lock(mutex_);
    // Set even for a superseded job: if 3 finishes when 4 is wanted, its samples are dropped and
    // the next wait returns at once.
    made_ = job.id;
    if (job.id == wanted_.id) {
      ready_.swap(stereo);
      readyVolume_ = job.volume;
    }
  }
  if (rate > 0) espeak_Terminate();
}

}  // namespace engine::backend
