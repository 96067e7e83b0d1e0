/*
 * Runs the quiz as a chain of delayed calls over stored state: FirstFrame schedules the first
 * question, an answer in OnQuestion_Ans updates the store, and DisableManager then schedules
 * either the next question or the completed panel. Losing is noticed elsewhere, by Update, when
 * the drawn meter reaches zero. Created has to repair the store before FirstFrame reads it,
 * because both outcome buttons simply reload the scene and leave the resetting to it. The ans_bool
 * flag blocks further answers between a tap and the next question or a panel.
 */
#include "interview/InterviewRounds.h"

#include "engine/core/World.h"
#include "engine/device/AppServices.h"
#include "game/Keys.h"
#include "game/Objects.h"
#include "game/Store.h"
#include "game/Strings.h"
#include "game/TrackingEvents.h"
#include "home/SoundManager.h"
#include "interview/CharacterAnimation.h"
#include "interview/InterviewHome.h"
#include "level/LevelContent.h"
#include "level/LevelTable.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

namespace {

constexpr float kMeterStep = 0.03f;  // per frame, not scaled by the frame time
constexpr int kDotsPerRound = 5;

// Returns the target itself once it is within one step, so the value neither overshoots nor
// jitters around it. From 0.30 to 0.44 with a step of 0.03 it gives 0.33, 0.36, 0.39, 0.42 and
// then 0.44.
float moveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if (d <= maxDelta && d >= -maxDelta) return target;
  return current + (d > 0 ? maxDelta : -maxDelta);
}

}  // namespace

// Looks the service up on each call and returns a reference, so the fallback has to be static to
// outlive the call.
const InterviewTable& GameManager::table() const {
  // Only a world made without the app lacks the table; its interview plays on empty values.
  static const InterviewTable kNoTable;
  const LevelTable* t = world().service<LevelTable>();
  return t ? t->interview() : kNoTable;
}

// --- creation and first frame ------------------------------------------------------------

void GameManager::Created() {
  if (auto* app = world().service<engine::AppServices>()) app->setTargetFrameRate(60);
  // table() falls back without a word, so the missing service is reported here, once per manager.
  if (!world().service<LevelTable>())
    world().log().error("GameManager: this world has no level table (the app reads " + std::string(LevelTable::kFile) +
                        "); the interview plays on empty values");
  const float startFill = table().startFill;
  Prefs p(world());
  // Repairs of the stored round: a meter out of range, a lost round, a won round.
  const float fill = p.getFloat(keys::Fillabout);
  // Five right answers take 30 to exactly 100, so a perfect round lands here too. After a perfect
  // round 1, Rounds is 2 and Question already 6, and the reset writes the same 6 again.
  if (fill >= 100.0f || fill <= 0.0f) {
    p.setFloat(keys::Fillabout, startFill);
    p.setInt(keys::Dots, 0);
    const int rounds = p.getInt(keys::Rounds);
    // Questions 1 and 6 open rounds 1 and 2; a Rounds of 3 is left for FirstFrame to wrap.
    if (rounds == 1) p.setInt(keys::Question, 1);
    if (rounds == 2) p.setInt(keys::Question, 6);
  }
  if (p.getString(keys::LVF) == "yes") {
    if (p.getFloat(keys::Fillabout) <= 0.0f) {
      p.setFloat(keys::Fillabout, startFill);
      p.setInt(keys::Dots, 0);
    }
    p.setString(keys::LVF, "no");
  }
  // A won round needs only a fresh meter and dots, since the winning answer already moved Question
  // and Rounds. Clearing the flag keeps Update from starting the confetti again in the reloaded
  // scene.
  if (p.getString(keys::Lvcc) == "Yes") {
    p.setFloat(keys::Fillabout, startFill);
    p.setInt(keys::Dots, 0);
    p.setString(keys::Lvcc, "No");
  }
}

void GameManager::FirstFrame() {
  engine::World& w = world();
  const float startFill = table().startFill;
  if (auto* app = w.service<engine::AppServices>()) app->setSleepNever();
  Prefs p(w);
  // Zero means this setup has not run yet; the non-zero mark stored here keeps later starts from
  // resetting progress.
  if (p.getInt(keys::Sss) == 0) {
    p.setInt(keys::Sss, 100);
    p.setInt(keys::Question, 1);
    p.setFloat(keys::Fillabout, startFill);
    p.setInt(keys::Rounds, 1);
  }
  // Past question 9 the cycle is over (round 2 won leaves 10 with "Rounds" 3), except in a
  // round 2 that was left before its last answer: that round goes on at question 10.
  const int question = p.getInt(keys::Question);
  if (question > 10 || (question > 9 && p.getInt(keys::Rounds) != 2)) {
    p.setInt(keys::Question, 1);
    p.setInt(keys::Rounds, 1);
    // A round that starts again starts clean.
    p.setInt(keys::Dots, 0);
    p.setFloat(keys::Fillabout, startFill);
  }
  // Covers a Rounds of 3 stored beside a question of 9 or less, which the reset above lets
  // through.
  if (p.getInt(keys::Rounds) == 3) p.setInt(keys::Rounds, 1);
  invoke("QwaitStart", table().firstQuestionAfter);
  UpdateDots();
  setActive(Confiti, false);
  setActive(LevelCompleted, false);
  setActive(LevelFailed, false);
  IsLevelFiled = false;
  // Read after the resets above, so both titles show the corrected round, for example ROUND 01.
  const std::string title = upper("Round 0" + std::to_string(p.getInt(keys::Rounds)));
  setText(Rounds, title);
  setText(RoundHome, title);
  lvefail = 0;
  lvc = 0;
  if (!LevelFill) w.log().error("GameManager: LevelFill is not set; the meter cannot move or empty");
}

void GameManager::Update() {
  Prefs p(world());
  if (engine::Image* meter = LevelFill.get()) {
    // The meter freezes once either panel is shown, so the bar keeps matching the result printed
    // on the completed panel.
    if (!shown(LevelCompleted) && !shown(LevelFailed))
      meter->setFillAmount(moveTowards(meter->fillAmount(), p.getFloat(keys::Fillabout) / 100.0f, kMeterStep));
    // Failure follows the drawn meter, not the stored one, so the bar is seen to empty first: a
    // drop from 0.15 to 0 takes about five frames.
    if (meter->fillAmount() == 0.0f) {
      // The failed panel comes once; asking for it again in every later frame would only
      // repeat the same panel and the same store writes sixty times a second.
      if (lvefail == 0) {
        invoke("OnLevelFailed", table().failedPanelAfter);
        invoke("ads", table().adAfterFailed);
      }
      IsLevelFiled = true;
      ++lvefail;
    }
  }
  // The flag stays "Yes" until the next Created, so lvc limits the scheduling to the first frame
  // that sees it.
  if (p.getString(keys::Lvcc) == "Yes") {
    if (lvc == 0) {
      invoke("Conffite", table().confettiAfter);
      invoke("ads", table().adAfterComplete);
    }
    lvc += 2;
  }
}

// --- questions -----------------------------------------------------------------------------

void GameManager::QwaitStart() {
  // The attempt is sent once per scene load, ahead of the first question; later questions come
  // through DisableWait and send nothing.
  StartLevel();
  Quastion_Ans_set(Prefs(world()).getInt(keys::Question));
}

void GameManager::StartLevel() {
  engine::World& w = world();
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  // Without the application object the event still goes out, with index 0 and an empty level name.
  const int index = app ? app->GetLevelIndex() : 0;
  const std::string name = events::levelAttempts(index);
  w.log().gameError("Attempt: " + name + " -- " + std::to_string(index));
  SingletonPersistentAutoCreate<TrackingManager>::Instance(w)->SendEvent(name, app ? app->GetLevelName() : "");
}

// Chooses separately for each list, so a language with translated questions but no translated
// answers shows only the answers in English. Language 1 maps to element 0. The result refers to
// one of the lists passed in and is not a copy.
const GameManager::TextList& GameManager::listFor(const TextList& base, const std::vector<TextList>& byLanguage) {
  const int lang = Prefs(world()).getInt(keys::CurrentLanguage);
  if (lang >= 1 && lang <= 11) {
    if (LevelContent::showsEnglish(*this, lang)) return base;
    const auto i = static_cast<std::size_t>(lang - 1);
    if (i < byLanguage.size() && !byLanguage[i].empty()) return byLanguage[i];
    return base;
  }
  // 0 is a language never chosen (the home controller stores 1 on a first run): English.
  if (lang != 0 && !languageWarned_) {
    // Logged once per manager, because each question calls this three times.
    world().log().error("GameManager: language " + std::to_string(lang) + " is not 1..11; showing English");
    languageWarned_ = true;
  }
  return base;
}

// The range is checked before the cast, so a negative number is caught too. A miss gives an empty
// text and a log line, and the round goes on.
std::string GameManager::entry(const TextList& list, int q, const char* what) const {
  if (q >= 0 && q < static_cast<int>(list.size())) return list[static_cast<std::size_t>(q)];
  world().log().error("GameManager: " + std::string(what) + " has no entry " + std::to_string(q) + " (it has " +
                      std::to_string(list.size()) + ")");
  return "";
}

void GameManager::Quastion_Ans_set(int q) {
  setText(Qautiontxt, upper(entry(listFor(Questions, QuestionsByLanguage), q, "Questions")));
  setText(Ans1, upper(entry(listFor(AnsTrue, AnsTrueByLanguage), q, "AnsTrue")));
  setText(Ans2, upper(entry(listFor(AnsFalse, AnsFalseByLanguage), q, "AnsFalse")));
  setActive(QuestionBase, true);
  if (SoundManager* s = sounds()) s->onAnsVoice(false);  // the interviewer asks
  // The answer texts are already filled in by now, so the buttons appear complete when AnsWait
  // shows them.
  invoke("AnsWait", table().answersAfter);
}

SoundManager* GameManager::sounds() const { return world().findObjectOfType<SoundManager>(); }

void GameManager::AnsWait() {
  setActive(Ans1Base, true);
  setActive(Ans2Base, true);
}

// Gives 0 for a question without an entry, which matches neither button 1 nor button 2.
int GameManager::rightAnswer(int q) const {
  if (q >= 0 && q < static_cast<int>(AnsAt.size())) return AnsAt[static_cast<std::size_t>(q)];
  world().log().error("GameManager: AnsAt has no entry " + std::to_string(q) + " (it has " +
                      std::to_string(AnsAt.size()) + "); the answer counts as wrong");
  return 0;
}

// --- answers -------------------------------------------------------------------------------

void GameManager::OnQuestion_Ans(int temp) {
  // Further taps are dropped until DisableWait or an outcome panel clears the flag; otherwise one
  // question could move the meter and the dots twice.
  if (ans_bool) return;
  engine::World& w = world();
  engine::Object* tapped = w.selected();
  // The name is parsed before anything changes, so an ignored tap leaves the question open. temp
  // decides right or wrong, while the parsed number only helps pick the button that stays on
  // screen.
  int n = 0;
  if (!tapped || !parseDecimal(tapped->name(), n)) {
    w.log().error("GameManager: the tapped object " + (tapped ? "\"" + tapped->name() + "\"" : std::string("(none)")) +
                  " is not an answer named by its number; tap ignored");
    return;
  }
  str = tapped->name();
  if (SoundManager* s = sounds()) s->onAnsVoice(true);  // the candidate answers
  Prefs p(w);
  const auto saved = p.group(Prefs::Sync::Later);  // the round's state rides on the next synced commit
  const int q = p.getInt(keys::Question);
  const int right = rightAnswer(q);
  float fill = p.getFloat(keys::Fillabout);
  // From 30, a right answer stores 44 and a wrong one 15; a second wrong one takes 15 to 0 and
  // marks the round lost.
  if (temp == right) {
    fill += table().rightStep;
    p.setFloat(keys::Fillabout, fill);
    invoke("PlayerTalkGood", table().replyAfter);
  } else {
    invoke("PlayerTalkBad", table().replyAfter);
    invoke("IdleAnim", table().idleAfterWrong);
    invoke("InterViewerIdle", table().idleAfterWrong);
    fill -= table().wrongStep;
    p.setFloat(keys::Fillabout, fill);
    w.log().info(floatText(fill));
    if (fill <= 0.0f) p.setString(keys::LVF, "yes");
  }
  if (q <= 10) {
    // Question stops at 10: the last answer still lights its dot but leaves 10 stored, which
    // FirstFrame takes as a finished cycle once Rounds is 3.
    if (q <= 9) p.setInt(keys::Question, q + 1);
    p.setInt(keys::Dots, p.getInt(keys::Dots) + 1);
  }
  const int dots = p.getInt(keys::Dots);
  const float shownFill = LevelFill ? LevelFill->fillAmount() : 0.0f;  // not yet moved for this answer
  // Standing takes the fifth answer and a drawn meter of at least 60 percent before it moves. Four
  // right answers have brought it to 86, so the interviewer stands; three right and one wrong give
  // 57, so the interviewer talks instead.
  if (dots > 4 && shownFill >= 0.6f) {
    invoke("InterviewerStand", table().interviewerStandsAfter);
    invoke("InterViewerIdle", table().interviewerSitsAfter);
  } else {
    setCharacterAnimation(Interviewer.get(), interTalk, true, "GameManager.interTalk");
    invoke("InterViewerIdle", table().interviewerTalks);
  }
  // Reads the stored Dots, as DisableManager does below, and both need the 5 still in place. If
  // the win block at the end cleared Dots earlier, the fifth mark would stay dark and
  // DisableManager would schedule another question.
  UpdateDots();
  // The answer that stays on screen: a right one keeps its button and frame. Judged by the
  // question just answered, not by the one that comes next.
  if (n == right && n == 1) waitOBJ = Ans1Base;
  else if (n == right && n == 2) waitOBJ = Ans2Base;
  else waitOBJ = engine::ObjectRef(tapped);
  // Needs waitOBJ already set, because it hides the answer buttons that differ from it.
  DisableManager();
  ans_bool = true;
  // An answer that empties the meter loses the round even when it lights the fifth dot.
  if (dots == kDotsPerRound && fill > 0.0f) {
    const auto won = p.group(Prefs::Sync::Now);  // a round won is progress: the whole answer is synced
    p.setInt(keys::Rounds, p.getInt(keys::Rounds) + 1);
    p.setInt(keys::Dots, 0);
    p.setString(keys::Lvcc, "Yes");
  }
}

// Mark i is lit while i is below the stored count: with 3 dots, elements 0 to 2 are lit and the
// others switched off. Entries without an object or a child are skipped.
void GameManager::UpdateDots() {
  const int dots = Prefs(world()).getInt(keys::Dots);
  for (std::size_t i = 0; i < DotList.size(); ++i)
    if (engine::Object* d = DotList[i].get())
      if (engine::Object* mark = d->child(0)) mark->setActive(static_cast<int>(i) < dots);
}

void GameManager::DisableManager() {
  setActive(QuestionBase, false);
  if (!(Ans1Base == waitOBJ)) setActive(Ans1Base, false);
  if (!(Ans2Base == waitOBJ)) setActive(Ans2Base, false);
  Prefs p(world());
  if (p.getInt(keys::Dots) == kDotsPerRound) {
    // With five dots and an empty meter nothing is scheduled here; the failed panel comes from
    // Update instead.
    if (!IsLevelFiled && p.getFloat(keys::Fillabout) > 0.0f) invoke("onLevelCompleted", table().completePanelAfter);
  } else {
    invoke("DisableWait", table().nextQuestionAfter);
  }
}

void GameManager::DisableWait() {
  // The meter can empty on screen after this step was scheduled; returning here keeps the next
  // question from appearing once the round is lost.
  if (IsLevelFiled) return;
  ans_bool = false;
  invoke("talkAnim", table().candidateTalksAfter);
  invoke("QTalkingStop", table().candidateStopsAfter);
  setActive(waitOBJ, false);
  // The answer already moved Question on, so the stored number is the one to ask now.
  Quastion_Ans_set(Prefs(world()).getInt(keys::Question));
}

// --- outcomes ------------------------------------------------------------------------------

void GameManager::onLevelCompleted() {
  ans_bool = false;
  WinLevel();
  setActive(waitOBJ, false);
  setActive(LevelCompleted, true);
  if (SoundManager* s = sounds()) s->onLevelClear();
  const int rounds = Prefs(world()).getInt(keys::Rounds);
  // The winning answer already raised Rounds, so winning round 1 leaves 2 stored and the title
  // subtracts one.
  setText(LevelCompletedTXT, upper("ROUND 0" + std::to_string(rounds - 1) + " COMPLETED!"));
  const float shownFill = LevelFill ? LevelFill->fillAmount() : 0.0f;
  setText(Acurecy, "RESULT " + floatText(shownFill * 100.0f) + "%");
}

void GameManager::WinLevel() {
  engine::World& w = world();
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  // Saving comes first, so the index and name sent are the ones in effect after SaveLevel.
  if (app) app->SaveLevel();
  SingletonPersistentAutoCreate<TrackingManager>::Instance(w)->SendEvent(
      events::completedLevel(app ? app->GetLevelIndex() : 0), app ? app->GetLevelName() : "");
}

void GameManager::OnLevelFailed() {
  ans_bool = false;
  setActive(LevelFailed, true);
  if (SoundManager* s = sounds()) s->onLevelFailed();
  Prefs p(world());
  const int rounds = p.getInt(keys::Rounds);
  setText(LevelFaildTXT, upper("ROUND 0" + std::to_string(rounds) + " FAILED!"));
  // Sends the player back to the first question of the lost round. The meter and dots are left
  // alone here; Created resets them on reload when it finds the meter at or below 0.
  if (rounds == 1) p.setInt(keys::Question, 1);
  if (rounds == 2) p.setInt(keys::Question, 6);
  setActive(waitOBJ, false);
}

// Both outcome buttons reload the same scene; the stored Question and Rounds decide whether it
// opens the next round or repeats a lost one.
void GameManager::OnNextLevel() { world().loadScene(0); }

void GameManager::OnRety() { world().loadScene(0); }

void GameManager::Conffite() { setActive(Confiti, true); }

void GameManager::ads() { world().log().info("ads"); }

// --- animations ----------------------------------------------------------------------------

void GameManager::playRandom(const std::vector<engine::ControllerRef>& list, const char* what) {
  // Leaves before a number is drawn from an empty range, which could not index the list.
  if (list.empty()) {
    world().log().error(std::string("GameManager: ") + what + " is empty");
    return;
  }
  const int i = world().random().range(0, static_cast<int>(list.size()));
  setCharacterAnimation(player.get(), list[static_cast<std::size_t>(i)], false, std::string("GameManager.") + what);
}

void GameManager::PlayerTalkGood() { playRandom(TrueAnim, "TrueAnim"); }

void GameManager::PlayerTalkBad() { playRandom(WrongAnim, "WrongAnim"); }

void GameManager::IdleAnim() {
  // Acts on HomeManager's character and controller, whereas InterViewerIdle uses this class's own
  // Interviewer; a wrong answer schedules both with the same delay. Without a HomeManager nothing
  // happens.
  if (auto* home = world().findObjectOfType<HomeManager>())
    setCharacterAnimation(home->Interviwer.get(), home->SittingIdle, false, "HomeManager.SittingIdle");
}

void GameManager::InterViewerIdle() {
  setCharacterAnimation(Interviewer.get(), InterIdle, true, "GameManager.InterIdle");
}

void GameManager::InterviewerStand() {
  setCharacterAnimation(Interviewer.get(), InterStand, true, "GameManager.InterStand");
}

void GameManager::talkAnim() { setCharacterAnimation(player.get(), Talkanim, false, "GameManager.Talkanim"); }

void GameManager::QTalkingStop() {
  // Seats the candidate; HomeManager has a step of the same name that acts on its own Interviwer.
  setCharacterAnimation(player.get(), SittingIdle, false, "GameManager.SittingIdle");
}

}  // namespace game
