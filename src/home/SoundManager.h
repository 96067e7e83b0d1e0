#pragma once
// One-shot sounds of a level scene: taps, back, retry, the level jingles and the characters'
// voice snippets, and the reward moments: a coin landing, a panel coming in, the confetti.
// Silent unless "Sound" is exactly 1. Also writes the first-run defaults.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> aSource;
  engine::ClipRef buttonClip;
  engine::ClipRef buttonClipBack;
  engine::ClipRef buttonClipRetry;
  engine::ClipRef LevelClearClip;
  std::vector<engine::ClipRef> Manvoice;
  std::vector<engine::ClipRef> GirlVoice;
  engine::ClipRef LevelFailed;
  engine::ClipRef CoinClip;
  engine::ClipRef WhooshClip;
  engine::ClipRef ConfettiClip;
  // Ten coins land within a few frames; one clink per this many seconds reads as a stream of
  // coins instead of a single loud crash.
  float coinGap = 0.07f;

  void onButtonTap();
  void onButtonTapBack();
  void onButtonTapRetry();
  void onLevelClear();
  void onLevelFailed();
  void onAnsVoice(bool isman);
  void onCoin();
  void onWhoosh();
  void onConfetti();

  void Created() override;

 private:
  bool soundOn() const;
  void play(const engine::AudioClip* clip);
  double lastCoin_ = -1;
};

}  // namespace game
