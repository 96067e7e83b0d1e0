// Reading aloud with a stand-in voice: what the level hands it (words, language, the sound
// setting as volume), and the music ducking while it is heard and coming back after.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/GameAppHooks.h"
#include "engine/audio/Voice.h"

namespace {

struct Said {
  std::string text, language;
  float volume;
};

struct StandInVoice : engine::Voice {
  std::vector<Said> said;
  bool heard = false;
  void say(const std::string& text, const std::string& language, float volume) override {
    said.push_back({text, language, volume});
  }
  bool speaking() override { return heard; }
};

StandInVoice* gVoice = nullptr;  // test-only: the switch below reaches the voice through it

// Lets a script say when the voice is heard.
struct VoiceSwitch : engine::Component {
  void On() { gVoice->heard = true; }
  void Off() { gVoice->heard = false; }
};

std::string run(StandInVoice& voice, const std::string& script) {
  gVoice = &voice;
  app::AppOptions options = drivertest::testOptions();
  options.build = "main";
  options.prefs = drivertest::tempPath("prefs.db");
  std::remove(options.prefs.c_str());
  app::App a(options);
  game::installServices(a);
  a.runtime().registry.type<VoiceSwitch>("VoiceSwitch").op("On", &VoiceSwitch::On).op("Off", &VoiceSwitch::Off);
  a.onNewWorld([](app::App& app) {
    engine::Object* root = app.world().createObject("VoiceSwitch");
    root->keepAcrossLoads = true;
    root->add<VoiceSwitch>();
  });
  a.runtime().setVoice(&voice);
  std::string error;
  EXPECT_TRUE(a.init(error)) << error;
  std::ostringstream out, err;
  app::Driver d(a, out, err, {"voice.txt", "", ""});
  game::addDriverCommands(d);
  std::istringstream in(script);
  EXPECT_EQ(d.run(in), 0) << err.str() << out.str();
  a.runtime().setVoice(nullptr);
  gVoice = nullptr;
  return out.str();
}

TEST(SelfVoicing, TheLevelSpeaksInItsLanguageAtTheSoundSettingAndTheMusicDucks) {
  StandInVoice voice;
  run(voice,
      "setpref int A11ySelfVoicing 1\nsetpref int CurrentLanguage 2\nsetpref string ads AddComponentMenu\n"
      "setpref int Sound 1\nsetpref int Music 1\nservices level 1\nservices loaded now\nwaitfor 5 scene Level1\n"
      "frames 2\nexpect get Music AudioSource.volume 0.5\ncall VoiceSwitch.On\nframes 1\n"
      "expect get Music AudioSource.volume 0.15\ncall VoiceSwitch.Off\nframes 1\n"
      "expect get Music AudioSource.volume 0.5\ntap Canvas/HomeUI/Play\nwaitfor 20 active Canvas/GameUIC/2 1\n"
      "setpref int Sound 0\nkey tab\nframes 1\nquit\n");
  ASSERT_GE(voice.said.size(), 3u);
  EXPECT_EQ(voice.said[0].language, "vi");
  EXPECT_EQ(voice.said[0].volume, 1.0f);
  EXPECT_NE(voice.said[0].text.find("cà phê"), std::string::npos) << voice.said[0].text;  // the question
  EXPECT_EQ(voice.said[1].text.rfind("1: ", 0), 0u) << voice.said[1].text;               // the answers
  EXPECT_NE(voice.said[1].text.find(". 2: "), std::string::npos) << voice.said[1].text;
  EXPECT_EQ(voice.said.back().volume, 0.0f);  // the sound switched off: heard at no volume

  // Off, nothing reaches the voice and the music stays where it is.
  StandInVoice quiet;
  run(quiet, "setpref int Music 1\nsetpref string ads AddComponentMenu\nservices level 1\nservices loaded now\n"
             "waitfor 5 scene Level1\nframes 2\ntap Canvas/HomeUI/Play\nwait 3\nquit\n");
  EXPECT_TRUE(quiet.said.empty());
}

}  // namespace
