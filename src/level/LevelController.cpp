/*
 * Plays one level as a chain of delayed calls. LevelPlay leads to Level1Load, which shows a
 * question; QBase hides it and leads to Level1AnsLoad, which shows the answers; QuestionsAnswer
 * scores the tap and schedules either DisableWait, which starts the next question, or the end of
 * the round. The question number, fill, dots and result flags live in Prefs, and Created resets
 * them. AnsOnce bars a second answer until the next step clears it. Timings and optional effects
 * come from the level's table row.
 */
#include "level/LevelController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "flow/LevelDataController.h"
#include "game/Keys.h"
#include "game/Languages.h"
#include "game/Objects.h"
#include "game/Store.h"
#include "game/Strings.h"
#include "game/TrackingEvents.h"
#include "home/Controller.h"
#include "home/SelfVoicing.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"
#include "level/LevelContent.h"
#include "results/GameUI.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

namespace {

// Null both for an empty reference and for an object without a GameUI, so callers test one
// pointer.
GameUI* gameUIOn(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o ? o->get<GameUI>() : nullptr;
}

}  // namespace

const LevelRow& LevelController::row() const {
  // Only a world made without the app lacks the table; its levels play on empty values.
  static const LevelRow kNoTable;
  const LevelTable* table = world().service<LevelTable>();
  if (!table) return kNoTable;
  // An unknown N plays on the table's defaults, so callers always get a usable reference and never
  // test for null.
  const LevelRow* r = table->row(N);
  return r ? *r : table->defaults();
}

// Some levels add their start fill for a right answer instead of their own step. With a start fill
// of 50 and a right step of 20, a right answer adds 50 when the flag is set and 20 when it is not.
float LevelController::rightStep() const { return row().rightStepIsStartFill ? FillAmount : PluseFill; }

LevelController* LevelController::ofLevel(engine::World& w, int n) {
  if (n < 1 || n > kLevelCount) return nullptr;
  // The level's component is found by its type name, "Level7" for 7. The cast below relies on
  // types with such names deriving from LevelController.
  const engine::TypeInfo* t = w.registry().find("Level" + std::to_string(n));
  if (!t) return nullptr;
  auto found = w.components(*t, false);
  return found.empty() ? nullptr : static_cast<LevelController*>(found.front());
}

// --- creation and first frame ------------------------------------------------------------

void LevelController::Created() {
  const LevelRow& r = row();
  if (!world().service<LevelTable>())
    world().log().error("LevelController: this world has no level table (the app reads " + std::string(LevelTable::kFile) +
                        "); level " + std::to_string(N) + " plays on empty values");
  else if (N < 1 || N > kLevelCount)
    world().log().error("LevelController: level number " + std::to_string(N) + " has no row; it plays the defaults");
  // The constants of the row (the scene may not override them).
  FillAmount = r.startFill;
  FillMinus = r.wrongStep;
  PluseFill = r.rightStep;
  // Stays off during the round; onLevelCompleted and OnLevelFailed turn it on.
  if (GameUI* ui = gameUIOn(LvCandLvF)) ui->setEnabled(false);
  Prefs p(world());
  // Has to live until the method ends, so that the writes below belong to one group.
  const auto saved = p.group(Prefs::Sync::Later);
  // Questions count from 1 and the number indexes the lists directly, so a level of 4 questions
  // reads entries 1 to 4 and skips entry 0.
  p.setInt(keys::QuestionsLevel(N), 1);
  p.setFloat(keys::LevelFill(N), FillAmount);
  p.setInt(keys::LevelDots(N), 0);
  p.setInt(keys::LevelComplete, 0);
  p.setInt(keys::LevelFailed, 0);
  // Written again on the first frame; here too, so the frame drawn as the scene opens has it.
  writeLevelNumber();
}

void LevelController::writeLevelNumber() {
  if (row().silent) return;
  const std::string id = std::to_string(LevelDataController::GetLevelID(world()));
  if (auto* t = GameRoundtxt.get()) t->text = id;
  if (auto* t = HomeRound.get()) t->text = id;
}

void LevelController::FirstFrame() {
  const LevelRow& r = row();
  if (r.shootMarks) {
    setActive(Shoot1, false);
    setActive(Shoot2, false);
  }
  if (r.angryMarks) {
    setActive(AngeryOBJ1, false);
    setActive(AngeryOBJ2, false);
  }
  if (r.hearts) {
    setActive(hartHappy, false);
    setActive(HartSad, false);
  }
  engine::World& w = world();
  writeLevelNumber();
  // The button is looked up on the parent of the answer's label. If there is none, b1 stays empty
  // and the later steps that switch it on or off pass over it.
  if (auto* t = Ans1.get(); t && t->object().parent()) b1 = engine::Ref<engine::Button>(t->object().parent()->get<engine::Button>());
  if (auto* t = Ans2.get(); t && t->object().parent()) b2 = engine::Ref<engine::Button>(t->object().parent()->get<engine::Button>());
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  const int index = app ? app->GetLevelIndex() : 0;
  const std::string name = r.numberedAttemptEvent ? events::numberedLevelAttempts(LevelDataController::GetLevelID(w), index)
                                                 : events::levelAttempts(index);
  if (r.ownTitles) w.log().gameError("Attempt: " + name);
  if (auto* t = SingletonPersistentAutoCreate<TrackingManager>::Instance(w)) t->SendEvent(name, app ? app->GetLevelName() : "");
  // The scene opens on the home view; LevelPlay swaps it for the game view.
  setActive(HomeUI, true);
  setActive(GameUIC, false);
  setActive(Confetti, false);
  UpdateDots();
  AnsOnce = false;
  SetManAnimation("Idle");
  SetGirlAnimation("Idle");
}

void LevelController::Update() {
  engine::Image* meter = LevelFill.get();
  if (!meter) return;
  // The key is built again only when N changes, which saves making a string on each frame.
  if (fillKeyOf_ != N) {
    fillKey_ = keys::LevelFill(N);
    fillKeyOf_ = N;
  }
  const float target = Prefs(world()).getFloat(fillKey_) / 100.0f;
  const float now = meter->fillAmount();
  const float step = 0.03f;
  // The meter moves at most 0.03 per call and lands exactly on the target once it is that close.
  // With a saved fill of 70 and the meter at 0.50 it goes 0.53, 0.56 and so on to 0.68, then 0.70.
  // The step is per call, not per unit of time.
  const float next = std::abs(target - now) <= step ? target : now + (target > now ? step : -step);
  meter->setFillAmount(next);
}

// --- the round ---------------------------------------------------------------------------

void LevelController::LevelPlay() {
  if (!row().silent) {
    if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
    if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTap();
  }
  if (engine::Object* cam = Cam.get())
    if (auto* a = cam->get<engine::Animator>()) a->setEnabled(true);
  setActive(HomeUI, false);
  setActive(GameUIC, true);
  // invoke takes the method as a string, so renaming a method here means changing these strings
  // too.
  invoke("Level1Load", 0.5);
}

void LevelController::UpdateDots() {
  const int dots = Prefs(world()).getInt(keys::LevelDots(N));
  if (row().dotsLog) world().log().info(std::to_string(dots) + "Pp");
  // The first child of a dot is its mark. With 2 saved dots the marks at indexes 0 and 1 show and
  // the rest are hidden; empty entries are passed over.
  for (std::size_t i = 0; i < DotList.size(); ++i)
    if (engine::Object* d = DotList[i].get())
      if (engine::Object* mark = d->child(0)) mark->setActive(static_cast<int>(i) < dots);
}

// Scores one tap. temp is the answer number compared with the right one, while the tapped object,
// taken from the world's selection, supplies the visuals and the number parsed from its name.
void LevelController::QuestionsAnswer(int temp) {
  const LevelRow& r = row();
  engine::World& w = world();
  if (!r.silent)
    if (auto* v = w.findObjectOfType<VibrationManager>()) v->OnTrueandFalse();
  // Both buttons go off before the AnsOnce test, so a repeated tap cannot leave one of them
  // active.
  if (auto* b = b1.get()) b->setEnabled(false);
  if (auto* b = b2.get()) b->setEnabled(false);
  if (AnsOnce) return;
  engine::Object* tapped = w.selected();
  int tappedNumber = 0;
  if (!tapped || !parseDecimal(tapped->name(), tappedNumber)) {
    // Not an answer button: ignore the tap rather than act on a wrong object.
    w.log().error("LevelController: the selected object " + (tapped ? "\"" + tapped->name() + "\"" : std::string("(none)")) +
                  " is not an answer button; tap ignored");
    // AnsOnce is still false at this point, so switching the buttons back on is enough to let the
    // player answer again.
    if (auto* b = b1.get()) b->setEnabled(true);
    if (auto* b = b2.get()) b->setEnabled(true);
    return;
  }
  if (!r.silent)
    if (auto* s = w.findObjectOfType<SoundManager>()) s->onButtonTap();
  AnsOnce = true;
  Ansstr = tapped->name();
  // Kept so that DisableWait and Level1AnsLoad can undo the look of this button before the next
  // answers appear.
  Cobj = engine::ObjectRef(tapped);
  setTrigger(tapped, "OnTap", true);

  Prefs p(w);
  const auto saved = p.group(Prefs::Sync::Later);  // the answer's state rides on the next synced commit
  const int q = p.getInt(keys::QuestionsLevel(N));
  // A question number outside AnsAt gives 0, which matches neither answer 1 nor 2, so such a tap
  // is scored as wrong after the log line.
  const int right = q >= 0 && q < static_cast<int>(AnsAt.size()) ? AnsAt[static_cast<std::size_t>(q)] : 0;
  if (right == 0) w.log().error("LevelController: level " + std::to_string(N) + " has no right answer for question " + std::to_string(q));
  auto* controller = w.findObjectOfType<Controller>();
  auto* img = tapped->get<engine::Image>();
  const std::string fillKey = keys::LevelFill(N);
  if (temp == right) {
    if (img && controller) img->sprite = controller->AnsSelect;
    // The mark sits beside the button's end, where no label can run under it.
    setActive(tapped->findChild("Right"), true);
    // Only the saved value jumps; Update then moves the visible meter towards it.
    p.setFloat(fillKey, p.getFloat(fillKey) + rightStep());
    showEmoji(1);
    setManLook(ManRight);
    invoke("HappyGirlM", r.happyAfter);
  } else {
    if (img && controller) img->sprite = controller->AnsWrong;
    setActive(tapped->findChild("Wrong"), true);
    p.setFloat(fillKey, p.getFloat(fillKey) - FillMinus);
    showEmoji(2);
    setManLook(ManWrong);
    invoke("AngeryGirlM", r.sadAfter);
  }
  // The man replies to right and wrong answers alike; the difference lies in the look set above.
  ManHappyM();
  const std::string dotsKey = keys::LevelDots(N);
  // A dot counts an answer given, right or wrong, which lets the test below use dots to see that
  // all questions are done.
  p.setInt(dotsKey, p.getInt(dotsKey) + 1);
  // Picks what stays on screen during the reaction: the base of the right answer, or after a wrong
  // tap the tapped object itself. The hiding below spares whatever was picked, and DisableWait or
  // the end of the round hides it later.
  if (tappedNumber == right && tappedNumber == 1) waitOBJ = Ans1Base;
  else if (tappedNumber == right && tappedNumber == 2) waitOBJ = Ans2Base;
  else waitOBJ = engine::ObjectRef(tapped);
  setActive(QuestionBase, false);
  if (!(Ans1Base == waitOBJ)) setActive(Ans1Base, false);
  if (!(Ans2Base == waitOBJ)) setActive(Ans2Base, false);
  UpdateDots();

  const float fill = p.getFloat(fillKey);
  const int dots = p.getInt(dotsKey);
  // A fill above 0 but at most 1 (float rounding after mixed answers) shows an empty meter:
  // it counts as a loss, so the level never stalls between the two outcomes.
  if (fill > 1) {
    if (dots >= r.questions) {
      p.setInt(keys::LevelComplete, 1);
      // The confetti is scheduled for 3 and the panel for 4.5, so the celebration starts before
      // the panel covers the view.
      invoke("onLevelCompleted", 4.5);
      invoke("ConfiettiLoad", 3);
    } else {
      // The number stops at the last question, so it cannot run past the entries the level asks.
      if (q < r.questions) p.setInt(keys::QuestionsLevel(N), q + 1);
      invoke("DisableWait", r.nextQuestionAfter);
    }
  } else {
    p.setInt(keys::LevelFailed, 1);
    invoke("OnLevelFailed", r.failedPanelAfter);
  }
  // Both flags were cleared in Created, so this holds only once the answer above has ended the
  // round.
  if (r.girlIdleAtEnd && (p.getInt(keys::LevelComplete) == 1 || p.getInt(keys::LevelFailed) == 1)) invoke("GirlIDLE", 4);
}

void LevelController::DisableWait() {
  // Opens the way for the next answer, though the buttons stay off until Level1AnsLoad.
  AnsOnce = false;
  setTrigger(Cobj.get(), "Native", true);
  setActive(waitOBJ, false);
  Level1Load();
}

void LevelController::ConfiettiLoad() {
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnSuccess();
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onLevelClear();
  setActive(Confetti, true);
}

void LevelController::onLevelCompleted() {
  AnsOnce = false;
  if (GameUI* ui = gameUIOn(LvCandLvF)) ui->setEnabled(true);
  setActive(waitOBJ, false);
  setActive(GameUIC, false);
  if (row().ownTitles) {
    // The title shows the level number itself ("ROUND 01 COMPLETED!"), like the failed title.
    const int id = LevelDataController::GetLevelID(world());
    if (auto* t = LevelCompletedTXT.get()) t->text = upper("ROUND 0" + std::to_string(id) + " COMPLETED!");
    // Taken from the visible meter and not from the saved fill: a meter at 0.75 reads as 75.
    // Without a meter the result is 0.
    const float shown = LevelFill.get() ? LevelFill->fillAmount() * 100.0f : 0.0f;
    if (auto* t = AcurecyLevelC.get()) t->text = upper("RESULT " + floatText(shown) + "%");
  } else {
    closeTitleRows();
  }
}

// Without the round title and the result line their rows would leave an empty band under the
// panel's header: they are hidden and what sits below them on the card moves up into it.
void LevelController::closeTitleRows() {
  engine::Text* title = LevelCompletedTXT.get();
  engine::Text* result = AcurecyLevelC.get();
  // The flag keeps a second call from moving the card's rows up again.
  if (!title || !result || titleRowsClosed_) return;
  engine::Object& first = title->object();
  engine::Object* card = first.parent();
  // The offsets are compared with each other, which makes sense only when both rows have the same
  // parent.
  if (!card || result->object().parent() != card) return;
  // Only children with both vertical anchors at 0 are measured or moved; the others do not take
  // their place from the card's top edge.
  auto topAnchored = [](const engine::Object& o) { return o.rect.anchorMin.y == 0 && o.rect.anchorMax.y == 0; };
  const float top = std::min(first.rect.offset.y, result->object().rect.offset.y);
  const float last = std::max(first.rect.offset.y, result->object().rect.offset.y);
  float next = -1;
  for (std::size_t i = 0; i < card->childCount(); ++i) {
    const engine::Object* c = card->child(i);
    // Finds the nearest row below the lower of the two titles. The start value of -1 means none
    // was found yet, and then the card is left as it is.
    if (topAnchored(*c) && c->rect.offset.y > last && (next < 0 || c->rect.offset.y < next)) next = c->rect.offset.y;
  }
  if (next < 0) return;
  first.setActive(false);
  result->object().setActive(false);
  for (std::size_t i = 0; i < card->childCount(); ++i) {
    engine::Object* c = card->child(i);
    // All rows below move by the same distance, so their spacing is kept. With titles at 100 and
    // 140 and rows at 200 and 260, the shift is 100 and the rows land at 100 and 160.
    if (topAnchored(*c) && c->rect.offset.y > last) c->rect.offset.y -= next - top;
  }
  titleRowsClosed_ = true;
}

void LevelController::OnLevelFailed() {
  AnsOnce = false;
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onLevelFailed();
  if (row().ffLog) world().log().info("ff");
  if (GameUI* ui = gameUIOn(LvCandLvF)) {
    ui->setEnabled(true);
    // The panel gets the fill the level started with, not what was left when it was lost.
    ui->NativeFloat = FillAmount;
  }
  setActive(waitOBJ, false);
  if (row().ownTitles)
    if (auto* t = LevelFailedtxt.get())
      t->text = upper("ROUND 0" + std::to_string(LevelDataController::GetLevelID(world())) + " FAILED!");
}

void LevelController::OnRetry() {
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTapRetry();
  // Nothing saved is reset here; Created does that for a new controller.
  LevelDataController::Instance(world()).PlayLevel();
}

// --- questions ---------------------------------------------------------------------------

LevelController::List* LevelController::questionList(int language) {
  // The position is the language number minus 1, so the order has to follow the game's languages.
  // The two tables in answerList need the same order, and a new language needs an entry in all
  // three: std::array accepts too few and fills the rest with null member pointers.
  static constexpr std::array<List LevelController::*, kLanguageCount> lists = {
      &LevelController::EnglishQ, &LevelController::ViatnamQ, &LevelController::JapaniesQ,
      &LevelController::PortugueseQ, &LevelController::ChineseQ, &LevelController::FrenceQ,
      &LevelController::GermanQ, &LevelController::ArabicQ, &LevelController::SpenisQ,
      &LevelController::RusianQ, &LevelController::KoreanQ};
  if (language < 1 || language > kLanguageCount) return nullptr;
  // Asked on each call, so a translation first examined at this moment can still be replaced by
  // English.
  if (LevelContent::showsEnglish(*this, language)) return &EnglishQ;
  return &(this->*lists[static_cast<std::size_t>(language - 1)]);
}

LevelController::List* LevelController::answerList(int language, bool first) {
  // Despite the field names, the first table holds the texts of answer 1 and the second those of
  // answer 2. Which one is right comes from AnsAt.
  static constexpr std::array<List LevelController::*, kLanguageCount> one = {
      &LevelController::EnglishAnsTrue, &LevelController::ViatnamAnsTrue, &LevelController::JapaniesTrue,
      &LevelController::PortugueseTrue, &LevelController::ChineseTrue, &LevelController::FrenceTrue,
      &LevelController::GermanTrue, &LevelController::ArabicTrue, &LevelController::SpenisTrue,
      &LevelController::RusianTrue, &LevelController::KoreanTrue};
  static constexpr std::array<List LevelController::*, kLanguageCount> two = {
      &LevelController::EnglishAnsFalse, &LevelController::ViatnamAnsFalse, &LevelController::JapaniesAnsFalse,
      &LevelController::PortugueseAnsFalse, &LevelController::ChineseAnsFalse, &LevelController::FrenceAnsFalse,
      &LevelController::GermanAnsFalse, &LevelController::ArabicAnsFalse, &LevelController::SpenisAnsFalse,
      &LevelController::RusianAnsFalse, &LevelController::KoreanAnsFalse};
  if (language < 1 || language > kLanguageCount) return nullptr;
  if (LevelContent::showsEnglish(*this, language)) return first ? &EnglishAnsTrue : &EnglishAnsFalse;
  return &(this->*(first ? one : two)[static_cast<std::size_t>(language - 1)]);
}

void LevelController::ChooseLangauseQaution() {
  // Read again for each question, so a language switched during play takes effect at the next
  // question.
  const int lang = Prefs(world()).getInt(keys::CurrentLanguage);
  if (List* l = questionList(lang)) {
    currentList = l;
    return;
  }
  // A language number no list has keeps the lists chosen before; with none chosen yet the
  // level would read nothing, so it falls back to English.
  if (!currentList) {
    if (!warnedLanguage_) world().log().error("LevelController: language " + std::to_string(lang) + " is not 1..11; showing English");
    warnedLanguage_ = true;
    currentList = &EnglishQ;
  }
}

void LevelController::ChooseLangauseAns() {
  const int lang = Prefs(world()).getInt(keys::CurrentLanguage);
  if (List* l = answerList(lang, true)) {
    currentListAnsTrue = l;
    // Cannot be null here: the same language number has just passed the range test for the first
    // list.
    currentListAnsFalse = answerList(lang, false);
    return;
  }
  if (!currentListAnsTrue) {
    if (!warnedLanguage_) world().log().error("LevelController: language " + std::to_string(lang) + " is not 1..11; showing English");
    // The flag is shared with ChooseLangauseQaution, so a bad language number is logged once, not
    // once per list.
    warnedLanguage_ = true;
    currentListAnsTrue = &EnglishAnsTrue;
    currentListAnsFalse = &EnglishAnsFalse;
  }
}

std::string LevelController::entry(const List* list, int q, const char* what) const {
  // A short or missing list costs a log line and an empty label; the round goes on.
  if (list && q >= 0 && q < static_cast<int>(list->size())) return (*list)[static_cast<std::size_t>(q)];
  world().log().error("LevelController: level " + std::to_string(N) + " has no " + what + " at index " + std::to_string(q));
  return "";
}

void LevelController::showEmoji(int which) {
  engine::Object* parent = EmojiParent.get();
  if (!parent) return;
  // Shows one of the first three children and hides the others: 0 while a question is asked, 1
  // after a right answer, 2 after a wrong one.
  for (int i = 0; i < 3; ++i)
    if (engine::Object* e = parent->child(static_cast<std::size_t>(i))) e->setActive(i == which);
}

void LevelController::voice(Voice v) {
  if (v == Voice::None || row().silent) return;
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onAnsVoice(v == Voice::Man);
}

void LevelController::Level1Load() {
  // Must run before the text is read below, since entry takes its line from currentList.
  ChooseLangauseQaution();
  UpdateDots();
  if (row().shootMarks) {
    setActive(Shoot1, false);
    setActive(Shoot2, false);
  }
  showEmoji(0);
  const int q = Prefs(world()).getInt(keys::QuestionsLevel(N));
  if (auto* t = Qautiontxt.get()) t->text = entry(currentList, q, "question");
  // Showing the bubble restarts the typewriter on the text just written.
  if (engine::Object* b = QuestionBase.get()) {
    b->setActive(false);
    b->setActive(true);
  }
  voice(row().questionVoice);
  engine::Object* camera = nullptr;
  world().forEachObject([&](engine::Object& o) {
    // The walk visits all objects, so the null test is what keeps the first match.
    if (!camera && o.name() == "Camera") camera = &o;
  });
  setTrigger(camera, "Near", true);
  // The opposite trigger is cleared as well, so that the two are not left set together.
  setTrigger(camera, "Far", false);
  GirlTalk();
  invoke("GirlIdleM", row().girlTalks);
}

void LevelController::QBase() {
  setActive(QuestionBase, false);
  invoke("Level1AnsLoad", 0.5);
}

void LevelController::Level1AnsLoad() {
  // The buttons come back here and not in DisableWait, so nothing can be answered while only the
  // question is showing.
  if (auto* b = b1.get()) b->setEnabled(true);
  if (auto* b = b2.get()) b->setEnabled(true);
  ChooseLangauseAns();
  // Empty at the first question. Later it is the button tapped last, which gets its neutral sprite
  // back and loses its mark.
  if (engine::Object* c = Cobj.get()) {
    if (auto* img = c->get<engine::Image>())
      if (auto* controller = world().findObjectOfType<Controller>()) img->sprite = controller->AnsNone;
    // The mark badge beside the button goes with the colour it came with.
    setActive(c->findChild("Right"), false);
    setActive(c->findChild("Wrong"), false);
  }
  setActive(Ans1Base, true);
  setActive(Ans2Base, true);
  const int q = Prefs(world()).getInt(keys::QuestionsLevel(N));
  // Fetched once for both the labels and the spoken line, so the two agree and a missing entry is
  // logged only once.
  const std::string first = entry(currentListAnsTrue, q, "answer 1");
  const std::string second = entry(currentListAnsFalse, q, "answer 2");
  if (auto* t = Ans1.get()) t->text = first;
  if (auto* t = Ans2.get()) t->text = second;
  SelfVoicing::say(world(), "1: " + first + ". 2: " + second);
}

// --- reactions ---------------------------------------------------------------------------

void LevelController::setTrigger(engine::Object* o, const std::string& trigger, bool set) {
  // Accepts null and objects without an Animator, so callers can pass on a reference without
  // testing it.
  if (!o) return;
  auto* a = o->get<engine::Animator>();
  if (!a) return;
  if (set) a->SetTrigger(trigger);
  else a->ResetTrigger(trigger);
}

void LevelController::SetManAnimation(const std::string& state) {
  engine::Object* m = Man.get();
  if (state == "Idle") {
    setTrigger(m, "Idle", true);
    setTrigger(m, "Talking", false);
  } else if (state == "Talking") {
    setTrigger(m, "Idle", false);
    setTrigger(m, "Talking", true);
  } else {
    // States other than Idle and Talking change nothing. The man's mood is shown by setManLook,
    // which swaps his whole animator controller.
    return;
  }
  setTrigger(m, "Sad", false);
  setTrigger(m, "Happy", false);
}

void LevelController::setManLook(const engine::ControllerRef& look) {
  engine::Object* m = Man.get();
  // An empty look keeps the controller he already has.
  if (!m || !look) return;
  if (auto* a = m->get<engine::Animator>()) a->setController(look.get());
}

void LevelController::SetGirlAnimation(const std::string& state) {
  static const char* kTriggers[] = {"Idle", "Talking", "Sad", "Happy"};
  // An unknown state has to stop here, or the loop below would clear all four triggers and set
  // none.
  if (std::none_of(std::begin(kTriggers), std::end(kTriggers), [&](const char* t) { return state == t; })) return;
  for (const char* t : kTriggers) setTrigger(Girl.get(), t, state == t);
}

void LevelController::ManIdleM() { SetManAnimation("Idle"); }

void LevelController::ManHappyM() {
  // Runs after right and wrong answers, whatever its name says: he speaks, talks for the row's
  // time and returns to idle.
  voice(row().replyVoice);
  SetManAnimation("Talking");
  invoke("ManIdleM", row().manTalks);
}

void LevelController::GirlTalk() { SetGirlAnimation("Talking"); }

void LevelController::GirlIdleM() {
  const LevelRow& r = row();
  // Ends talking, happy and sad phases alike, so it hides both hearts without knowing which one
  // was shown.
  if (r.hearts) {
    setActive(hartHappy, false);
    setActive(HartSad, false);
  }
  SetGirlAnimation("Idle");
  if (r.angryMarks) {
    setActive(AngeryOBJ1, false);
    setActive(AngeryOBJ2, false);
  }
}

// Changes the animation only; unlike GirlIdleM it leaves the hearts and angry marks as they are.
void LevelController::GirlIDLE() { SetGirlAnimation("Idle"); }

void LevelController::HappyGirlM() {
  const LevelRow& r = row();
  if (r.hearts) setActive(hartHappy, true);
  SetGirlAnimation("Happy");
  // GirlIdleM takes the heart away again, so happyLasts sets how long it shows.
  invoke("GirlIdleM", r.happyLasts);
  if (r.fbiLog) world().log().info("FBI");
}

void LevelController::AngeryGirlM() {
  const LevelRow& r = row();
  if (r.hearts) setActive(HartSad, true);
  // Starts a short sequence: the first mark shows after 0.2 and the second replaces it 0.4 later,
  // at 0.6 in all.
  if (r.shootMarks) invoke("onShoot1", 0.2);
  SetGirlAnimation("Sad");
  invoke("GirlIdleM", r.sadLasts);
  if (r.angryMarks) {
    setActive(AngeryOBJ1, true);
    setActive(AngeryOBJ2, true);
  }
}

void LevelController::onShoot1() {
  setActive(Shoot1, true);
  setActive(Shoot2, false);
  invoke("onShoot2", 0.4);
}

void LevelController::onShoot2() {
  setActive(Shoot1, false);
  // The second mark is not timed out; Level1Load hides it when the next question opens.
  setActive(Shoot2, true);
}

}  // namespace game
