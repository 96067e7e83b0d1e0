/*
 * Registers the two components of the single-scene flow, the state machine and the quiz round
 * played in its panel, with the members that can be reached by name.
 */
#include "engine/core/Registry.h"
#include "flow/Game.h"
#include "flow/QuizRound.h"

namespace game {

void register_state_flow_types(engine::Registry& reg) {
  // SetState is not among the operations, and state is registered as a plain data member, so a
  // value written there does not pass through SetState. The frame count behind stateTime is
  // private and left out.
  reg.type<Game>("Game")
      .field("splashScene", &Game::splashScene).field("playScene", &Game::playScene)
      .field("loadingScene", &Game::loadingScene).field("resultScene", &Game::resultScene)
      .field("endScene", &Game::endScene).field("levelIndexText", &Game::levelIndexText)
      .field("crossPromoButton", &Game::crossPromoButton).field("skipButton", &Game::skipButton)
      .field("state", &Game::state).field("stateTime", &Game::stateTime).field("hasRewardedAds", &Game::hasRewardedAds)
      .op("StartLevel", &Game::StartLevel).op("ResetLevel", &Game::ResetLevel).op("WinLevel", &Game::WinLevel)
      .op("NextLevel", &Game::NextLevel).op("SkipLevel", &Game::SkipLevel)
      .op("RegisterRewardedAds", &Game::RegisterRewardedAds).op("UnregisterRewardedAds", &Game::UnregisterRewardedAds)
      .op("CheckRewardedAds", &Game::CheckRewardedAds).op("OnRewardedVideoLoaded", &Game::OnRewardedVideoLoaded)
      .op("NextLevel_Internal", &Game::NextLevel_Internal).op("SkipLevel_Internal", &Game::SkipLevel_Internal);
  // OnAnswer takes the button's number, 1 or 2, as its argument. The field right is overwritten by
  // each LoadQuestion, so a value set from outside lasts only until the next load.
  reg.type<QuizRound>("QuizRound")
      .field("question", &QuizRound::question).field("answer1", &QuizRound::answer1)
      .field("answer2", &QuizRound::answer2).field("answer1Button", &QuizRound::answer1Button)
      .field("answer2Button", &QuizRound::answer2Button).field("hint", &QuizRound::hint)
      .field("hintSeconds", &QuizRound::hintSeconds).field("right", &QuizRound::right)
      .field("wrongLook", &QuizRound::wrongLook).field("man", &QuizRound::man).field("girl", &QuizRound::girl)
      .field("manSad", &QuizRound::manSad).field("girlSad", &QuizRound::girlSad)
      .op("OnAnswer", &QuizRound::OnAnswer).op("LoadQuestion", &QuizRound::LoadQuestion).op("Retry", &QuizRound::Retry)
      .op("RetryNow", &QuizRound::RetryNow);
}

}  // namespace game
