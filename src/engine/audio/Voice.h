#pragma once
// Reads text aloud for players who want the screen spoken. The game says what and in which
// language; a backend speaks it through the game's own sound device (the window), or nothing is
// heard (headless, or without a synthesiser). Saying never waits: the words are made and played
// beside the game, and a new utterance cuts the one before.
#include <string>

namespace engine {

class Voice {
 public:
  virtual ~Voice() = default;
  // language: the interface language code ("en", "vi", "zh", ...); volume 0..1.
  virtual void say(const std::string& text, const std::string& language, float volume) = 0;
  // Whether words are being heard now; also hands finished words to the sound device, so call it
  // once a frame.
  virtual bool speaking() = 0;
};

class SilentVoice : public Voice {
 public:
  void say(const std::string&, const std::string&, float) override {}
  bool speaking() override { return false; }
};

}  // namespace engine
