// The mixer device on SDL's dummy sound driver: voices get their own channels (more are made
// when all are busy), stop and volume reach only their own voice, and with no sound device the
// game gets the silent one and one info line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/data/Assets.h"

using namespace engine;
using namespace engine::backend;

namespace {

// A second of quiet 16-bit mono sound.
std::string writeWav(const std::filesystem::path& path) {
  const std::uint32_t rate = 22050, samples = rate, bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
      u32(rate * 2), u16(2), u16(16), out.write("data", 4), u32(bytes);
  const std::vector<char> quiet(bytes, 0);
  out.write(quiet.data(), static_cast<std::streamsize>(quiet.size()));
  return path.string();
}

TEST(MixerAudio, VoicesHaveTheirOwnChannelsAndMoreAreMadeWhenBusy) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  RingLogSink lines;
  log.addSink(&lines);
  std::string error;
  auto dev = MixerAudioDevice::open(log, error);
  ASSERT_TRUE(dev) << error;
  const auto dir = std::filesystem::temp_directory_path();
  AudioClip clip{"quiet", writeWav(dir / "sir_quiet.wav"), 1.0, false};
  const int first = dev->channels();

  std::vector<std::uint32_t> voices;
  for (int i = 0; i < first + 4; ++i) voices.push_back(dev->play(clip, 0.5f, true));
  for (std::uint32_t v : voices) EXPECT_TRUE(dev->playing(v)) << v;
  EXPECT_GT(dev->channels(), first);

  dev->stop(voices[0]);
  EXPECT_FALSE(dev->playing(voices[0]));
  EXPECT_TRUE(dev->playing(voices[1]));
  const std::uint32_t again = dev->play(clip, 1, true);  // reuses the freed channel
  EXPECT_TRUE(dev->playing(again));
  dev->stop(voices[0]);  // an old voice id never stops the new one on its channel
  EXPECT_TRUE(dev->playing(again));

  dev->pauseAll(true);
  dev->setMuted(true);
  EXPECT_TRUE(dev->playing(again));  // paused, not stopped
  dev->pauseAll(false);
  dev->setMuted(false);

  AudioClip broken{"broken", (dir / "sir_no_such.wav").string(), 1.0, false};
  EXPECT_EQ(dev->play(broken, 1, false), 0u);
  EXPECT_EQ(dev->play(broken, 1, false), 0u);
  int reports = 0;
  for (const auto& l : lines.lines()) reports += l.text.find("clip broken") != std::string::npos;
  EXPECT_EQ(reports, 1);  // reported once, not on every play
  dev.reset();
  log.removeSink(&lines);
}

// The music streams while a second looping music, started over it, is decoded as before; each
// voice stops, pauses and mutes on its own.
TEST(MixerAudio, MusicStreamsAndASecondMusicStillPlays) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  std::string error;
  auto dev = MixerAudioDevice::open(log, error);
  ASSERT_TRUE(dev) << error;
  const AudioClip music{"music", SIR_DEFAULT_DATA_DIR "/sounds/music.ogg", 32.0, false};
  const std::uint32_t first = dev->play(music, 0.5f, true);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(dev->playing(first));
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  const std::uint32_t second = dev->play(music, 0.5f, true);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_TRUE(dev->playing(second));

  dev->pauseAll(true);
  dev->setMuted(true);
  EXPECT_TRUE(dev->playing(first));  // paused and muted, not stopped
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  dev->setMuted(false);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  dev->pauseAll(false);

  dev->stop(first);
  EXPECT_FALSE(dev->playing(first));
  EXPECT_TRUE(dev->playing(second));
  const std::uint32_t third = dev->play(music, 1, true);  // the stream is free again
  EXPECT_TRUE(dev->playing(third));
  dev->stop(first);  // an old voice never stops the stream's new one
  EXPECT_TRUE(dev->playing(third));
  dev.reset();
  unsetenv("SDL_AUDIODRIVER");
}

TEST(MixerAudio, NoSoundDeviceMeansSilenceAndOneInfoLine) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Log log;
  RingLogSink lines;
  log.addSink(&lines);
  auto dev = openAudioDevice(log);
  ASSERT_TRUE(dev);
  EXPECT_NE(dynamic_cast<SilentAudioDevice*>(dev.get()), nullptr);
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_EQ(lines.lines()[0].level, LogLevel::Info);
  EXPECT_NE(lines.lines()[0].text.find("playing silently"), std::string::npos);
  log.removeSink(&lines);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
