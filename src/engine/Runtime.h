#pragma once
// Everything one run of the engine needs, wired together: log, stream, random source, clock, type
// registry, assets, scenes, device services and the world. The app and tests make one.
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Voice.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Stream.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLibrary.h"
#include "engine/device/AppServices.h"
#include "engine/device/Haptics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Text.h"

namespace engine {

struct Runtime {
  explicit Runtime(const std::string& dataDir, std::uint64_t seed = Random::kDefaultSeed);
  ~Runtime();

  Log log;
  Stream stream;
  Random random;
  // Game time unless the app opens a window (Clock::Source::Real).
  Clock clock;
  Registry registry;
  AssetStore assets;
  SceneLibrary scenes;
  Haptics haptics;
  AppServices app;
  UiLanguage uiLanguage;
  Presentation presentation;
  Canvas canvas;
  SilentAudioDevice silentAudio;
  // The sound device worlds get; the silent one while null (headless).
  AudioDevice* audioDevice = nullptr;
  SilentVoice silentVoice;
  // What reads text aloud; the silent voice while null.
  Voice* voice = nullptr;
  // One per world, declared first so the world's bodies go before it.
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<World> world;

  // Makes a fresh world with the same services (the driver's restart).
  void resetWorld();
  // Switches the sound device of this and later worlds (nullptr: silent).
  void setAudioDevice(AudioDevice* device);
  // Switches the voice of this and later worlds (nullptr: silent).
  void setVoice(Voice* v);
  // Log lines also go to the stream as "log info: TEXT", "log error: TEXT" (the game's own) and
  // "log engine error: TEXT" (a fault).
  void forwardLogToStream();

 private:
  void wire();
  class StreamLogSink;
  std::unique_ptr<StreamLogSink> streamSink_;
};

}  // namespace engine
