/*
 * Plays clips through SDL2_mixer by two paths. play() first tries a looping OGG as the one music
 * stream; other clips, or a stream that cannot start, are decoded whole by chunk() and put on a
 * mixer channel. Both paths draw voice ids from lastVoice_, so an id names either the stream or a
 * channel entry, and stop() and setVolume() test for the stream before they search the channels.
 * paused_ and muted_ are remembered because music started later must obey them too.
 */
#include "engine/backend/sdl/MixerAudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/data/Assets.h"
#include "engine/data/DataFile.h"

namespace engine::backend {

namespace {

constexpr int kFrequency = 48000;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 16;

// Out-of-range volumes are clamped before scaling to the mixer's 0 to 128: 0.3 gives 38.4 and so
// 38, 1.5 gives 128.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// The length test keeps size() - 4 from wrapping on a short path. The match is case-sensitive.
bool isOgg(const std::string& path) { return path.size() >= 4 && path.compare(path.size() - 4, 4, ".ogg") == 0; }

}  // namespace

MixerAudioDevice::MixerAudioDevice(Log& log) : log_(log) {}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(Log& log, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio subsystem: ") + SDL_GetError();
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; OGG failing shows when a clip loads
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerAudioDevice> d(new MixerAudioDevice(log));
  d->voiceOnChannel_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  return d;
}

MixerAudioDevice::~MixerAudioDevice() {
  // Playback stops before the music and chunks it reads are freed, and the device closes after
  // both.
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::chunk(const AudioClip& clip) {
  if (auto it = chunks_.find(&clip); it != chunks_.end()) return it->second;
  // The mixer is handed bytes, never the path: the file is read like every data file.
  std::string bytes, error;
  Mix_Chunk* c = nullptr;
  if (!readDataFile(clip.path, bytes, error)) {
    log_.error("clip " + clip.name + ": " + error);
  } else {
    // Decoding finishes before the call returns, so the local bytes may end with this function;
    // the 1 has rw freed as well.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) log_.error("clip " + clip.name + ": cannot decode " + clip.path + ": " + Mix_GetError());
  }
  // A failure is stored as null too, so the file is read and the error logged once per clip. The
  // key is the clip's address: a clip must stay in place while the device lives.
  chunks_[&clip] = c;
  return c;
}

int MixerAudioDevice::channelOf(std::uint32_t voice) const {
  if (voice == 0) return -1;
  // An entry stays after its sound ends, so Mix_Playing decides whether the voice still lives.
  for (std::size_t ch = 0; ch < voiceOnChannel_.size(); ++ch)
    if (voiceOnChannel_[ch] == voice) return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
  return -1;
}

bool MixerAudioDevice::playing(std::uint32_t voice) const { return isMusic(voice) || channelOf(voice) >= 0; }

bool MixerAudioDevice::stream(const AudioClip& clip, float volume) {
  if (Mix_PlayingMusic()) return false;  // one stream at a time; a second music is decoded
  // The old music reads from musicBytes_, so it has to go before the next read refills that
  // buffer.
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  std::string error;
  if (!readDataFile(clip.path, musicBytes_, error)) return false;  // the decoding path reports it
  SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
  music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
  if (!music_ || Mix_PlayMusic(music_, -1) != 0) return false;
  setMusicVolume(volume);
  if (paused_) Mix_PauseMusic();
  musicVoice_ = ++lastVoice_;
  return true;
}

void MixerAudioDevice::setMusicVolume(float volume) {
  musicVolume_ = volume;
  Mix_VolumeMusic(muted_ ? 0 : mixVolume(volume));
}

std::uint32_t MixerAudioDevice::play(const AudioClip& clip, float volume, bool loop) {
  if (clip.missing || clip.path.empty()) return 0;
  if (loop && isOgg(clip.path) && stream(clip, volume)) return musicVoice_;
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel is busy: make twice as many and try once more.
    const int now = Mix_AllocateChannels(-1);
    // 16 channels become 32; the new entries start at 0 and the old ones keep their voices.
    voiceOnChannel_.resize(static_cast<std::size_t>(Mix_AllocateChannels(now * 2)), 0);
    ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (ch < 0) {
    log_.error("clip " + clip.name + ": cannot play: " + Mix_GetError());
    return 0;
  }
  // A channel keeps the volume of its last sound, so each play sets it anew.
  Mix_Volume(ch, mixVolume(volume));
  if (paused_) Mix_Pause(ch);
  if (static_cast<std::size_t>(ch) >= voiceOnChannel_.size()) voiceOnChannel_.resize(static_cast<std::size_t>(ch) + 1, 0);
  const std::uint32_t voice = ++lastVoice_;
  // This overwrites the channel's previous voice, whose id then finds nothing, so a late stop()
  // cannot halt the new sound.
  voiceOnChannel_[static_cast<std::size_t>(ch)] = voice;
  return voice;
}

void MixerAudioDevice::stop(std::uint32_t voice) {
  if (isMusic(voice)) {
    Mix_HaltMusic();
    musicVoice_ = 0;
    return;
  }
  if (int ch = channelOf(voice); ch >= 0) Mix_HaltChannel(ch);
}

void MixerAudioDevice::setVolume(std::uint32_t voice, float volume) {
  if (isMusic(voice)) return setMusicVolume(volume);
  if (int ch = channelOf(voice); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void MixerAudioDevice::pauseAll(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void MixerAudioDevice::setMuted(bool muted) {
  muted_ = muted;
  Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);  // the channels only: the stream has its own
  setMusicVolume(musicVolume_);
}

std::unique_ptr<AudioDevice> openAudioDevice(Log& log, std::string* whyNone) {
  std::string error;
  if (auto mixer = MixerAudioDevice::open(log, error)) return mixer;
  if (whyNone) *whyNone = error;
  else log.info("audio: " + error + "; playing silently");
  return std::make_unique<SilentAudioDevice>();
}

}  // namespace engine::backend
