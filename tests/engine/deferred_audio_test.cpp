// Sound asked for before the window's sound device opens: what is still wanted then starts on
// the device in the order asked, with its last volume, paused and muted as asked; the voices
// handed out before keep working on it, and later ones are the device's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/DeferredAudioDevice.h"
#include "engine/data/Assets.h"

using namespace engine;

namespace {

// Writes down what it is asked, as "play music 0.5 loop" and so on; its voices count from 1.
class RecordingDevice : public AudioDevice {
 public:
  std::uint32_t play(const AudioClip& clip, float volume, bool loop) override {
    heard.push_back("play " + clip.name + " " + number(volume) + (loop ? " loop" : ""));
    return ++last;
  }
  void stop(std::uint32_t voice) override { heard.push_back("stop " + std::to_string(voice)); }
  void setVolume(std::uint32_t voice, float volume) override {
    heard.push_back("volume " + std::to_string(voice) + " " + number(volume));
  }
  void pauseAll(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
  void setMuted(bool muted) override { heard.push_back(muted ? "mute" : "unmute"); }

  static std::string number(float v) { return std::to_string(static_cast<int>(v * 100)) + "%"; }
  std::vector<std::string> heard;
  std::uint32_t last = 0;
};

TEST(DeferredAudio, WhatIsStillWantedStartsOnTheDeviceInOrderAndItsVoicesKeepWorking) {
  const AudioClip music{"music", "music.ogg", 30.0, false};
  const AudioClip tap{"tap", "tap.wav", 0.1, false};
  const AudioClip door{"door", "door.wav", 0.5, false};
  DeferredAudioDevice sound;
  const std::uint32_t m = sound.play(music, 0.5f, true);
  const std::uint32_t t = sound.play(tap, 1.0f, false);
  const std::uint32_t d = sound.play(door, 1.0f, false);
  EXPECT_NE(m, 0u);
  EXPECT_NE(m, t);
  sound.setVolume(m, 0.25f);
  sound.stop(t);  // stopped before it could start: it never does
  sound.setMuted(true);
  sound.pauseAll(true);

  RecordingDevice device;
  sound.open(device);
  EXPECT_EQ(device.heard, (std::vector<std::string>{"mute", "pause", "play music 25% loop", "play door 100%"}));

  device.heard.clear();
  sound.setVolume(m, 0.75f);
  sound.stop(d);
  sound.pauseAll(false);
  const std::uint32_t later = sound.play(tap, 1.0f, false);
  sound.stop(later);
  EXPECT_EQ(later, 3u) << "a voice asked once the device is open is the device's own";
  EXPECT_EQ(device.heard, (std::vector<std::string>{"volume 1 75%", "stop 2", "resume", "play tap 100%", "stop 3"}));
  sound.close();
}

}  // namespace
