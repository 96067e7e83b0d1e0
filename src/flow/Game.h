#pragma once
// A whole level flow inside one scene: five panels stand for five states (splash, loading,
// play, result, end) and a small state machine moves between them on timers, on the
// publisher services' level sequence and on the scene's buttons. It loads no scenes.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/CrossPromo.h"

namespace game {

class Game : public engine::Component {
 public:
  enum class State : int { SPLASH = 0, PLAY = 1, LOADING = 2, RESULT = 3, END = 4 };

  // Fields, in declaration order; the first eight are set in the scene.
  engine::ObjectRef splashScene;
  engine::ObjectRef playScene;
  engine::ObjectRef loadingScene;
  engine::ObjectRef resultScene;
  engine::ObjectRef endScene;
  engine::Ref<engine::Text> levelIndexText;  // a rich label
  engine::Ref<CrossPromoButton> crossPromoButton;
  engine::Ref<engine::Button> skipButton;
  State state = State::SPLASH;
  // Game time spent in the current state, counted as frames x step so that it never drifts.
  float stateTime = 0;
  bool hasRewardedAds = false;

  // For the scene's buttons and what is played in the play panel.
  void StartLevel();
  void ResetLevel();
  void WinLevel();
  void NextLevel();
  void SkipLevel();
  void RegisterRewardedAds();
  void UnregisterRewardedAds();
  // Internal steps and the services' callbacks.
  void SetState(State newState);
  void CheckRewardedAds();
  void OnRewardedVideoLoaded();
  void NextLevel_Internal();
  void SkipLevel_Internal(bool success);

  void FirstFrame() override;
  void Update() override;
  void Destroyed() override;

 private:
  engine::ObjectRef* panelOf(State s);
  std::int64_t framesInState_ = 0;
};

}  // namespace game
