/*
 * Drives the game as a state machine. SPLASH leads to LOADING, or to END when no level is left;
 * LOADING leads to PLAY, a win to RESULT, and RESULT to the next LOADING or to END. Update makes
 * the timed changes, the public calls make the others, and SetState swaps the panels and does the
 * entry work. Advert results come back through callbacks that check the object still exists.
 */
#include "flow/Game.h"

#include "engine/core/World.h"
#include "game/Objects.h"
#include "game/TrackingEvents.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

namespace {

GameApplication* services(engine::World& w) { return SingletonPersistent<GameApplication>::Instance(w); }

}  // namespace

void Game::FirstFrame() {
  // Set directly, not through SetState, so no panel is switched here.
  state = State::SPLASH;
  stateTime = 0;
  framesInState_ = 0;
  // A single-scene build has no boot scene, so nothing else asks the services to load.
  if (GameApplication* app = services(world()); app && !app->HasLoaded()) app->Load();
}

void Game::Update() {
  engine::World& w = world();
  ++framesInState_;
  // Multiplied from the frame count, not summed, so rounding doesn't build up. With a delta of
  // 0.25, four frames give exactly 1.0, which isn't above the limit, and the fifth leaves LOADING.
  stateTime = static_cast<float>(static_cast<double>(framesInState_) * w.deltaTime());
  if (state == State::LOADING && stateTime > 1.0f) SetState(State::PLAY);
  GameApplication* app = services(w);
  // Both must hold: the services have loaded and the splash has had its three seconds, whichever
  // comes last.
  if (state == State::SPLASH && app && app->HasLoaded() && stateTime > 3.0f) {
    if (app->HasUnplayedLevel()) {
      RegisterRewardedAds();
      SetState(State::LOADING);
    } else {
      w.log().info("end");
      SetState(State::END);
    }
  }
}

void Game::Destroyed() {
  // The services outlive the scene; they must not call back into a destroyed flow.
  UnregisterRewardedAds();
}

engine::ObjectRef* Game::panelOf(State s) {
  switch (s) {
    case State::SPLASH: return &splashScene;
    case State::PLAY: return &playScene;
    case State::LOADING: return &loadingScene;
    case State::RESULT: return &resultScene;
    case State::END: return nullptr;  // leaving the end hides nothing
  }
  return nullptr;
}

void Game::SetState(State newState) {
  // Asking for the current state changes nothing, so ResetLevel during LOADING doesn't restart its
  // timer.
  if (newState == state) return;
  stateTime = 0;
  framesInState_ = 0;
  // Uses the old state, so it must come before the assignment below.
  if (engine::ObjectRef* panel = panelOf(state)) setActive(*panel, false);
  state = newState;
  engine::World& w = world();
  GameApplication* app = services(w);
  switch (newState) {
    case State::PLAY:
      setActive(playScene, true);
      if (engine::Text* t = levelIndexText.get()) t->text = "Level " + std::to_string(app ? app->GetLevelNumber() : 0);
      // Sets the skip button for this level, as readiness may have changed since the last check.
      CheckRewardedAds();
      StartLevel();
      break;
    case State::LOADING:
      setActive(loadingScene, true);
      w.log().info("Load level " + (app ? app->GetLevelName() : std::string()));
      break;
    case State::RESULT:
      setActive(resultScene, true);
      if (auto* promo = SingletonPersistent<CrossPromo>::Instance(w)) promo->UpdateButton(crossPromoButton.get(), true);
      break;
    case State::END:
      setActive(endScene, true);
      break;
    case State::SPLASH:
      break;  // its panel is not shown again
  }
}

void Game::CheckRewardedAds() {
  GameApplication* app = services(world());
  hasRewardedAds = app && app->IsRewardedVideoReady();
  // The button follows the flag, and SkipLevel tests the same flag again.
  if (engine::Button* b = skipButton.get()) b->interactable = hasRewardedAds;
}

void Game::OnRewardedVideoLoaded() { CheckRewardedAds(); }

void Game::RegisterRewardedAds() {
  engine::Ref<Game> self(this);
  if (GameApplication* app = services(world()))
    app->RegisterRewardedLoadedCallback(this, [self] {
      if (Game* g = self.get()) g->OnRewardedVideoLoaded();
    });
}

void Game::UnregisterRewardedAds() {
  if (GameApplication* app = services(world())) app->UnregisterRewardedLoadedCallback(this);
}

void Game::StartLevel() {
  engine::World& w = world();
  GameApplication* app = services(w);
  const std::string name = events::levelAttempts(app ? app->GetLevelIndex() : 0);
  w.log().gameError("Attempt: " + name);
  SingletonPersistentAutoCreate<TrackingManager>::Instance(w)->SendEvent(name, app ? app->GetLevelName() : "");
}

void Game::ResetLevel() { SetState(State::LOADING); }

void Game::WinLevel() {
  // Only the first win in a level counts: SetState below leaves PLAY, so a repeat is neither saved
  // nor sent.
  if (state != State::PLAY) return;
  engine::World& w = world();
  GameApplication* app = services(w);
  if (app) app->SaveLevel();
  SingletonPersistentAutoCreate<TrackingManager>::Instance(w)->SendEvent(
      events::completedLevel(app ? app->GetLevelIndex() : 0), app ? app->GetLevelName() : "");
  SetState(State::RESULT);
}

void Game::NextLevel() {
  // The state stays RESULT until the interstitial's callback runs; without services nothing
  // happens.
  if (state != State::RESULT) return;
  engine::Ref<Game> self(this);
  if (GameApplication* app = services(world()))
    app->ShowInterstitial([self] {
      if (Game* g = self.get()) g->NextLevel_Internal();
    });
}

void Game::NextLevel_Internal() {
  engine::World& w = world();
  GameApplication* app = services(w);
  w.log().gameError("NextLevel_Internal Game " + (app ? app->GetLevelName() : std::string()));
  if (!app) return;
  app->SaveLevel();
  // A false result means there is no next level, so the flow ends and stops listening for videos.
  if (app->NextLevel()) {
    SetState(State::LOADING);
  } else {
    UnregisterRewardedAds();
    SetState(State::END);
  }
}

void Game::SkipLevel() {
  if (state != State::PLAY || !hasRewardedAds) return;
  engine::Ref<Game> self(this);
  if (GameApplication* app = services(world()))
    app->ShowRewardedVideo(
        [self](bool success) {
          if (Game* g = self.get()) g->SkipLevel_Internal(success);
        },
        nullptr);
}

void Game::SkipLevel_Internal(bool success) {
  // A watched video counts as a win, with the same save and event. WinLevel checks for PLAY again,
  // so a reward that comes after the level was left does nothing.
  if (success) WinLevel();
}

}  // namespace game
