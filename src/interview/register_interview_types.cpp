/*
 * Registers the interview scene's two components, giving the scene names for their fields and
 * giving buttons and delayed calls names for their methods. The delayed steps are started
 * elsewhere by text alone, so an op name here and the text passed to invoke have to stay
 * identical, odd spellings included.
 */
#include "engine/core/Registry.h"
#include "interview/InterviewHome.h"
#include "interview/InterviewRounds.h"

namespace game {

void register_interview_types(engine::Registry& reg) {
  using H = HomeManager;
  // QWait and QTalkingStop are listed because OnGameplay schedules them by name. SittingIdle and
  // QTalkingStop also exist on GameManager, as separate members.
  reg.type<H>("HomeManager")
      .field("cam", &H::cam).field("HomeUI", &H::HomeUI).field("GameUI", &H::GameUI)
      .field("Interviwer", &H::Interviwer).field("TalkAnim", &H::TalkAnim).field("SittingIdle", &H::SittingIdle)
      .op("OnGameplay", &H::OnGameplay).op("QWait", &H::QWait).op("QTalkingStop", &H::QTalkingStop);
  using G = GameManager;
  // Running state is registered beside the scene's settings. FirstFrame resets IsLevelFiled,
  // lvefail and lvc whatever they were given, but not ans_bool, which would block taps if it
  // started as true. Case matters in the names: Talkanim is a field and talkAnim a method, and
  // onLevelCompleted starts with a small letter while OnLevelFailed does not. OnQuestion_Ans and
  // Quastion_Ans_set are the two methods that take a number.
  reg.type<G>("GameManager")
      .field("Questions", &G::Questions).field("AnsTrue", &G::AnsTrue).field("AnsFalse", &G::AnsFalse)
      .field("Qautiontxt", &G::Qautiontxt).field("Ans1", &G::Ans1).field("Ans2", &G::Ans2)
      .field("LevelFill", &G::LevelFill).field("AnsAt", &G::AnsAt).field("QuestionBase", &G::QuestionBase)
      .field("Ans1Base", &G::Ans1Base).field("Ans2Base", &G::Ans2Base).field("WrongAnim", &G::WrongAnim)
      .field("TrueAnim", &G::TrueAnim).field("player", &G::player).field("Talkanim", &G::Talkanim)
      .field("SittingIdle", &G::SittingIdle).field("DotList", &G::DotList).field("Confiti", &G::Confiti)
      .field("LevelCompleted", &G::LevelCompleted).field("LevelFailed", &G::LevelFailed)
      .field("IsLevelFiled", &G::IsLevelFiled).field("Interviewer", &G::Interviewer)
      .field("interTalk", &G::interTalk).field("InterIdle", &G::InterIdle).field("InterStand", &G::InterStand)
      .field("Acurecy", &G::Acurecy).field("Rounds", &G::Rounds).field("RoundHome", &G::RoundHome)
      .field("LevelCompletedTXT", &G::LevelCompletedTXT).field("LevelFaildTXT", &G::LevelFaildTXT)
      .field("lvefail", &G::lvefail).field("lvc", &G::lvc).field("ans_bool", &G::ans_bool).field("str", &G::str)
      .field("waitOBJ", &G::waitOBJ)
      .field("QuestionsByLanguage", &G::QuestionsByLanguage).field("AnsTrueByLanguage", &G::AnsTrueByLanguage)
      .field("AnsFalseByLanguage", &G::AnsFalseByLanguage)
      .op("OnQuestion_Ans", &G::OnQuestion_Ans).op("OnNextLevel", &G::OnNextLevel).op("OnRety", &G::OnRety)
      .op("StartLevel", &G::StartLevel).op("WinLevel", &G::WinLevel).op("QwaitStart", &G::QwaitStart)
      .op("Quastion_Ans_set", &G::Quastion_Ans_set).op("AnsWait", &G::AnsWait)
      .op("DisableManager", &G::DisableManager).op("DisableWait", &G::DisableWait)
      .op("onLevelCompleted", &G::onLevelCompleted).op("OnLevelFailed", &G::OnLevelFailed)
      .op("Conffite", &G::Conffite).op("ads", &G::ads).op("PlayerTalkGood", &G::PlayerTalkGood)
      .op("PlayerTalkBad", &G::PlayerTalkBad).op("IdleAnim", &G::IdleAnim).op("InterViewerIdle", &G::InterViewerIdle)
      .op("InterviewerStand", &G::InterviewerStand).op("talkAnim", &G::talkAnim).op("QTalkingStop", &G::QTalkingStop)
      .op("UpdateDots", &G::UpdateDots);
}

}  // namespace game
