#pragma once
// One level's conversation, from the home view through every answer to a win or a loss. The
// thirty-nine levels are this one class with their row of the level table (Level1..Level39 in
// scene files and the driver name it with its number). Its state lives in the per-level keys.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelTable.h"

namespace game {

class LevelController : public engine::Component {
 public:
  // Fields, in the order level 1 declares them (the scene sets them).
  engine::Ref<engine::Image> LevelFill;
  std::vector<int> AnsAt;
  engine::Ref<engine::Text> Qautiontxt;
  engine::Ref<engine::Text> Ans1;
  engine::Ref<engine::Text> Ans2;
  engine::Ref<engine::Text> GameRoundtxt;
  engine::Ref<engine::Text> HomeRound;
  engine::ObjectRef QuestionBase;
  engine::ObjectRef Ans1Base;
  engine::ObjectRef Ans2Base;
  engine::ObjectRef Cam;
  float FillAmount = 0;
  float FillMinus = 0;
  float PluseFill = 0;
  engine::ObjectRef HomeUI;
  engine::ObjectRef GameUIC;
  std::vector<engine::ObjectRef> DotList;
  engine::ObjectRef Man;
  engine::ObjectRef Girl;
  // The man's looks after a right and after a wrong answer: his animator plays one of these
  // from the tap on (his reply, then a moment pleased or let down), the same triggers moving it.
  engine::ControllerRef ManRight, ManWrong;
  engine::ObjectRef AngeryOBJ1, AngeryOBJ2;
  engine::ObjectRef hartHappy, HartSad;
  engine::ObjectRef Shoot1, Shoot2;
  engine::ObjectRef LvCandLvF;
  engine::ObjectRef Confetti;
  engine::Ref<engine::Text> LevelCompletedTXT, AcurecyLevelC, LevelFailedtxt;
  engine::Ref<engine::Button> b1, b2;
  engine::ObjectRef EmojiParent;
  // The 33 language lists; index 0 of each is never shown.
  std::vector<std::string> EnglishQ, ViatnamQ, JapaniesQ, PortugueseQ, ChineseQ, FrenceQ, GermanQ, ArabicQ, SpenisQ,
      RusianQ, KoreanQ;
  std::vector<std::string> EnglishAnsTrue, ViatnamAnsTrue, JapaniesTrue, PortugueseTrue, ChineseTrue, FrenceTrue,
      GermanTrue, ArabicTrue, SpenisTrue, RusianTrue, KoreanTrue;
  std::vector<std::string> EnglishAnsFalse, ViatnamAnsFalse, JapaniesAnsFalse, PortugueseAnsFalse, ChineseAnsFalse,
      FrenceAnsFalse, GermanAnsFalse, ArabicAnsFalse, SpenisAnsFalse, RusianAnsFalse, KoreanAnsFalse;
  std::string Ansstr;
  bool AnsOnce = false;
  engine::ObjectRef waitOBJ;
  engine::ObjectRef Cobj;

  // The level number; Level7 in a scene file sets 7.
  int N = 0;
  int QuestionLimit() const { return row().questions - 1; }
  const LevelRow& row() const;

  // Bound to buttons.
  void LevelPlay();
  void QuestionsAnswer(int temp);
  void OnRetry();
  // Questions (also called by the typewriter and the result screens).
  void Level1Load();
  void QBase();
  void Level1AnsLoad();
  // Delayed steps and reactions, called by name.
  void DisableWait();
  void ConfiettiLoad();
  void onLevelCompleted();
  void OnLevelFailed();
  void ManIdleM();
  void ManHappyM();
  void GirlTalk();
  void GirlIdleM();
  void GirlIDLE();
  void HappyGirlM();
  void AngeryGirlM();
  void onShoot1();
  void onShoot2();
  void SetManAnimation(const std::string& state);
  void SetGirlAnimation(const std::string& state);
  void ChooseLangauseQaution();
  void ChooseLangauseAns();
  void UpdateDots();

  void Created() override;
  void FirstFrame() override;
  void Update() override;

  // The controller of level n in the loaded scene (the current level's, for the typewriter and
  // the result screens), or nullptr.
  static LevelController* ofLevel(engine::World& w, int n);

 private:
  using List = std::vector<std::string>;
  List* questionList(int language);
  List* answerList(int language, bool first);
  void showEmoji(int which);
  void setTrigger(engine::Object* o, const std::string& trigger, bool set);
  void voice(Voice v);
  std::string entry(const List* list, int q, const char* what) const;
  float rightStep() const;
  void setManLook(const engine::ControllerRef& look);
  void closeTitleRows();
  void writeLevelNumber();

  List* currentList = nullptr;
  List* currentListAnsTrue = nullptr;
  List* currentListAnsFalse = nullptr;
  bool warnedLanguage_ = false;
  bool titleRowsClosed_ = false;
  // The meter's store key, read every frame: made again only when N changed.
  std::string fillKey_;
  int fillKeyOf_ = -1;
};

}  // namespace game
