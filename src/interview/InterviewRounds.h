#pragma once
// The interview's rounds: five questions a round, two rounds a cycle (questions 1 to 5, then 6
// to 10). Each answer moves a percentage meter and lights a dot; five dots win the round, an
// empty meter loses it. The meter's start and steps and the delays of every step come from the
// interview section of the level table (data/levels/levels.json: from 30, +14 right, -15
// wrong). All state lives in the interview keys of the preference store ("sss", "Fillabout",
// "Dots", "Question", "Rounds", "LVF", "lvcc").
//
// Texts: `Questions`, `AnsTrue` and `AnsFalse` hold the base (English) texts. The three
// ...ByLanguage lists hold one list per language number 1 to 11 (element 0 is language 1), each
// indexed like `Questions`; the scene fills them from data/content/<code>.json. A question is
// put in the language stored under "CurrentLanguage" when that language has a non-empty list,
// otherwise in the base texts.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Refs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class SoundManager;

struct InterviewTable;

class GameManager : public engine::Component {
 public:
  using TextList = std::vector<std::string>;

  // Fields, in declaration order. Index 0 of the per-question lists is never used.
  TextList Questions;
  TextList AnsTrue;   // answer button 1's text per question
  TextList AnsFalse;  // answer button 2's text per question
  engine::Ref<engine::Text> Qautiontxt;
  engine::Ref<engine::Text> Ans1;
  engine::Ref<engine::Text> Ans2;
  engine::Ref<engine::Image> LevelFill;
  std::vector<int> AnsAt;  // the right answer button, 1 or 2, per question
  engine::ObjectRef QuestionBase;
  engine::ObjectRef Ans1Base;
  engine::ObjectRef Ans2Base;
  std::vector<engine::ControllerRef> WrongAnim;
  std::vector<engine::ControllerRef> TrueAnim;
  engine::ObjectRef player;
  engine::ControllerRef Talkanim;
  engine::ControllerRef SittingIdle;
  std::vector<engine::ObjectRef> DotList;  // the first child of each dot is its lit mark
  engine::ObjectRef Confiti;
  engine::ObjectRef LevelCompleted;
  engine::ObjectRef LevelFailed;
  // The round is lost. One manager lives in a scene and clears it on its first frame, so an
  // instance flag serves where a class-wide one was meant.
  bool IsLevelFiled = false;
  engine::ObjectRef Interviewer;
  engine::ControllerRef interTalk;
  engine::ControllerRef InterIdle;
  engine::ControllerRef InterStand;
  engine::Ref<engine::Text> Acurecy;
  engine::Ref<engine::Text> Rounds;
  engine::Ref<engine::Text> RoundHome;
  engine::Ref<engine::Text> LevelCompletedTXT;
  engine::Ref<engine::Text> LevelFaildTXT;
  int lvefail = 0;  // frames seen with an empty meter
  int lvc = 0;      // grows by 2 in each frame a won round is seen
  bool ans_bool = false;
  std::string str;  // name of the answer object last tapped
  engine::ObjectRef waitOBJ;
  // Translations, by language number - 1.
  std::vector<TextList> QuestionsByLanguage;
  std::vector<TextList> AnsTrueByLanguage;
  std::vector<TextList> AnsFalseByLanguage;

  // Bound to buttons.
  void OnQuestion_Ans(int temp);
  void OnNextLevel();
  void OnRety();
  // Tracking.
  void StartLevel();
  void WinLevel();
  // Steps, most of them delayed calls by name.
  void QwaitStart();
  void Quastion_Ans_set(int q);
  void AnsWait();
  void DisableManager();
  void DisableWait();
  void onLevelCompleted();
  void OnLevelFailed();
  void Conffite();
  void ads();
  void PlayerTalkGood();
  void PlayerTalkBad();
  void IdleAnim();
  void InterViewerIdle();
  void InterviewerStand();
  void talkAnim();
  void QTalkingStop();
  void UpdateDots();

  void Created() override;
  void FirstFrame() override;
  void Update() override;

 private:
  SoundManager* sounds() const;
  // The world's interview table.
  const InterviewTable& table() const;
  const TextList& listFor(const TextList& base, const std::vector<TextList>& byLanguage);
  std::string entry(const TextList& list, int q, const char* what) const;
  int rightAnswer(int q) const;
  void playRandom(const std::vector<engine::ControllerRef>& list, const char* what);
  bool languageWarned_ = false;
};

}  // namespace game
