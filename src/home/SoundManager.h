#pragma once
// One-shot sounds of a level scene: taps, back, retry, the level jingles and the characters'
// voice snippets. Silent unless "Sound" is exactly 1. Also writes the first-run defaults.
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

  void onButtonTap();
  void onButtonTapBack();
  void onButtonTapRetry();
  void onLevelClear();
  void onLevelFailed();
  void onAnsVoice(bool isman);

  void Created() override;

 private:
  bool soundOn() const;
  void play(const engine::AudioClip* clip);
};

}  // namespace game
