/*
 * Builds the engine's parts once and hands each new world pointers to them as services. The
 * constructor and every restart go through resetWorld, which makes a world and its physics and
 * then calls wire. The parts outlive the worlds, so a chosen audio device or voice carries over to
 * the next one.
 */
#include "engine/Runtime.h"

namespace engine {

class Runtime::StreamLogSink : public LogSink {
 public:
  explicit StreamLogSink(Stream& s) : stream_(s) {}
  void write(LogLevel level, std::string_view text) override {
    std::string line = "log ";
    line += levelWord(level);
    line += ": ";
    line += text;
    stream_.emit(line);
  }

 private:
  Stream& stream_;
};

Runtime::Runtime(const std::string& dataDir, std::uint64_t seed)
    : random(seed), assets(dataDir, log), scenes(assets, registry, log), haptics(stream), app(stream, log) {
  resetWorld();
}

// The world goes first, while the services it points to still exist. The sink leaves the log
// before its own memory is freed.
Runtime::~Runtime() {
  world.reset();
  if (streamSink_) log.removeSink(streamSink_.get());
}

void Runtime::resetWorld() {
  // The old world must go before the physics it is attached to is replaced below.
  world.reset();
  world = std::make_unique<World>(registry, log, stream, random, clock);
  physics = std::make_unique<PhysicsWorld>();
  wire();
}

void Runtime::setAudioDevice(AudioDevice* device) {
  audioDevice = device;
  if (world) world->setService<AudioDevice>(audioDevice ? audioDevice : &silentAudio);
}

void Runtime::setVoice(Voice* v) {
  voice = v;
  if (world) world->setService<Voice>(voice ? voice : &silentVoice);
}

void Runtime::wire() {
  world->setSceneProvider(&scenes);
  world->setService<AssetStore>(&assets);
  world->setService<SceneLibrary>(&scenes);
  world->setService<Haptics>(&haptics);
  world->setService<AppServices>(&app);
  world->setService<UiLanguage>(&uiLanguage);
  world->setService<Presentation>(&presentation);
  world->setService<Canvas>(&canvas);
  world->setService<AudioDevice>(audioDevice ? audioDevice : &silentAudio);
  world->setService<Voice>(voice ? voice : &silentVoice);
  attachPhysics(*world, *physics);
}

void Runtime::forwardLogToStream() {
  // A second call adds no second sink, which would double each line.
  if (streamSink_) return;
  streamSink_ = std::make_unique<StreamLogSink>(stream);
  log.addSink(streamSink_.get());
}

}  // namespace engine
