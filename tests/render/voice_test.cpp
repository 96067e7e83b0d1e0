// Reading aloud through espeak-ng into the mixer on SDL's dummy sound driver: a voice that never
// spoke closes at once, every language of the game gets words, and a newer utterance replaces
// one still being made.
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/EspeakVoice.h"
#include "engine/backend/sdl/MixerAudioDevice.h"

using namespace engine;
using namespace engine::backend;

namespace {

// Pumps the voice until it is heard or `seconds` pass; whether it was heard.
bool heardWithin(EspeakVoice& v, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    v.speaking();
    if (Mix_Playing(0)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(EspeakVoice, EveryLanguageOfTheGameIsSpokenOnItsOwnChannel) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Log log;
  std::string error;
  auto mixer = MixerAudioDevice::open(log, error);
  ASSERT_TRUE(mixer) << error;
  // Opened and closed without a word (a window closed at once) ends at once.
  auto voice = EspeakVoice::open(log);
  ASSERT_TRUE(voice);
  voice.reset();
  voice = EspeakVoice::open(log);
  ASSERT_TRUE(voice);
  const std::pair<const char*, const char*> lines[] = {
      {"en", "Are you okay?"}, {"vi", "Anh có sao không?"}, {"ja", "大丈夫ですか"}, {"pt", "Você está bem?"},
      {"zh", "你还好吗"},       {"fr", "Ça va ?"},          {"de", "Alles gut?"},   {"ar", "هل أنت بخير؟"},
      {"es", "¿Estás bien?"},  {"ru", "Ты в порядке?"},   {"ko", "괜찮아요?"}};
  for (const auto& [language, text] : lines) {
    Mix_HaltChannel(0);
    voice->say(text, language, 1);
    EXPECT_TRUE(heardWithin(*voice, 10)) << language;
  }
  // Only the newest of two quick utterances is heard.
  Mix_HaltChannel(0);
  voice->say("one two three four five six seven eight nine ten", "en", 1);
  voice->say("Hi", "en", 1);
  ASSERT_TRUE(heardWithin(*voice, 10));
  const Mix_Chunk* chunk = Mix_GetChunk(0);
  ASSERT_NE(chunk, nullptr);
  EXPECT_LT(chunk->alen, 48000u * 4u * 2u);  // well under two seconds of stereo samples
  voice.reset();
  mixer.reset();
  unsetenv("SDL_AUDIODRIVER");
}

TEST(EspeakVoice, ResamplesMonoToStereoAtTheMixersRate) {
  const std::vector<std::int16_t> mono{0, 1000, 2000, 3000};
  const auto stereo = EspeakVoice::toStereo(mono, 24000, 48000);
  ASSERT_EQ(stereo.size(), 16u);
  EXPECT_EQ(stereo[0], 0);
  EXPECT_EQ(stereo[1], 0);
  EXPECT_EQ(stereo[2], 500);  // halfway between the first two samples, both channels
  EXPECT_EQ(stereo[3], 500);
  EXPECT_EQ(stereo[4], 1000);
  EXPECT_TRUE(EspeakVoice::toStereo({}, 22050, 48000).empty());
  EXPECT_EQ(EspeakVoice::voiceName("zh"), "cmn");
  EXPECT_EQ(EspeakVoice::voiceName("ko"), "ko");
}

}  // namespace
