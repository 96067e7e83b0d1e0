/*
 * Ties text names to the C++ members and methods of the level components, so the engine can reach
 * them by name. Each type gets a chain of field() entries for its data and, where it has methods
 * to call by name, op() entries for those. TypeWriterEffect passes "startWait" and "BehaveHere" to
 * invoke() as strings, the same strings registered here as ops, so the two places have to change
 * together. LevelController goes through a helper that also gives it one numbered alias per level.
 */
#include "engine/core/Registry.h"
#include "level/LevelContent.h"
#include "level/LevelController.h"
#include "level/LevelPlace.h"
#include "level/TypeWriterEffect.h"

namespace game {

namespace {
// Registers LevelController under its own name, then adds the aliases that refer to that name. For
// n = 7 the alias is "Level7": its first function stores 7 in N and its second is true just for a
// component whose N is 7, which tells Level7 from Level8 although both are one class. The lambdas
// capture n by value, so each alias keeps its own number once the loop has moved on. The
// static_casts are unchecked: the functions must be handed a LevelController.
void registerLevelController(engine::Registry& reg) {
  using L = LevelController;
  // Each key repeats its member's spelling exactly, odd ones such as Qautiontxt and hartHappy
  // included. The compiler does not compare the string with the member, so renaming a member
  // leaves the key as it was, while changing a key cuts off whatever still uses the old name.
  reg.type<L>("LevelController")
      .field("LevelFill", &L::LevelFill).field("AnsAt", &L::AnsAt).field("Qautiontxt", &L::Qautiontxt)
      .field("Ans1", &L::Ans1).field("Ans2", &L::Ans2).field("GameRoundtxt", &L::GameRoundtxt)
      .field("HomeRound", &L::HomeRound).field("QuestionBase", &L::QuestionBase).field("Ans1Base", &L::Ans1Base)
      .field("Ans2Base", &L::Ans2Base).field("Cam", &L::Cam).field("FillAmount", &L::FillAmount)
      .field("FillMinus", &L::FillMinus).field("PluseFill", &L::PluseFill).field("HomeUI", &L::HomeUI)
      .field("GameUIC", &L::GameUIC).field("DotList", &L::DotList).field("Man", &L::Man).field("Girl", &L::Girl)
      .field("ManRight", &L::ManRight).field("ManWrong", &L::ManWrong)
      .field("AngeryOBJ1", &L::AngeryOBJ1).field("AngeryOBJ2", &L::AngeryOBJ2).field("hartHappy", &L::hartHappy)
      .field("HartSad", &L::HartSad).field("Shoot1", &L::Shoot1).field("Shoot2", &L::Shoot2)
      .field("LvCandLvF", &L::LvCandLvF).field("Confetti", &L::Confetti)
      .field("LevelCompletedTXT", &L::LevelCompletedTXT).field("AcurecyLevelC", &L::AcurecyLevelC)
      .field("LevelFailedtxt", &L::LevelFailedtxt).field("b1", &L::b1).field("b2", &L::b2)
      .field("EmojiParent", &L::EmojiParent)
      .field("EnglishQ", &L::EnglishQ).field("ViatnamQ", &L::ViatnamQ).field("JapaniesQ", &L::JapaniesQ)
      .field("PortugueseQ", &L::PortugueseQ).field("ChineseQ", &L::ChineseQ).field("FrenceQ", &L::FrenceQ)
      .field("GermanQ", &L::GermanQ).field("ArabicQ", &L::ArabicQ).field("SpenisQ", &L::SpenisQ)
      .field("RusianQ", &L::RusianQ).field("KoreanQ", &L::KoreanQ)
      .field("EnglishAnsTrue", &L::EnglishAnsTrue).field("ViatnamAnsTrue", &L::ViatnamAnsTrue)
      .field("JapaniesTrue", &L::JapaniesTrue).field("PortugueseTrue", &L::PortugueseTrue)
      .field("ChineseTrue", &L::ChineseTrue).field("FrenceTrue", &L::FrenceTrue).field("GermanTrue", &L::GermanTrue)
      .field("ArabicTrue", &L::ArabicTrue).field("SpenisTrue", &L::SpenisTrue).field("RusianTrue", &L::RusianTrue)
      .field("KoreanTrue", &L::KoreanTrue)
      .field("EnglishAnsFalse", &L::EnglishAnsFalse).field("ViatnamAnsFalse", &L::ViatnamAnsFalse)
      .field("JapaniesAnsFalse", &L::JapaniesAnsFalse).field("PortugueseAnsFalse", &L::PortugueseAnsFalse)
      .field("ChineseAnsFalse", &L::ChineseAnsFalse).field("FrenceAnsFalse", &L::FrenceAnsFalse)
      .field("GermanAnsFalse", &L::GermanAnsFalse).field("ArabicAnsFalse", &L::ArabicAnsFalse)
      .field("SpenisAnsFalse", &L::SpenisAnsFalse).field("RusianAnsFalse", &L::RusianAnsFalse)
      .field("KoreanAnsFalse", &L::KoreanAnsFalse)
      .field("Ansstr", &L::Ansstr).field("AnsOnce", &L::AnsOnce).field("waitOBJ", &L::waitOBJ).field("Cobj", &L::Cobj)
      .field("N", &L::N)
      .op("LevelPlay", &L::LevelPlay).op("QuestionsAnswer", &L::QuestionsAnswer).op("OnRetry", &L::OnRetry)
      .op("Level1Load", &L::Level1Load).op("QBase", &L::QBase).op("Level1AnsLoad", &L::Level1AnsLoad)
      .op("DisableWait", &L::DisableWait).op("ConfiettiLoad", &L::ConfiettiLoad)
      .op("onLevelCompleted", &L::onLevelCompleted).op("OnLevelFailed", &L::OnLevelFailed)
      .op("ManIdleM", &L::ManIdleM).op("ManHappyM", &L::ManHappyM).op("GirlTalk", &L::GirlTalk)
      .op("GirlIdleM", &L::GirlIdleM).op("GirlIDLE", &L::GirlIDLE).op("HappyGirlM", &L::HappyGirlM)
      .op("AngeryGirlM", &L::AngeryGirlM).op("onShoot1", &L::onShoot1).op("onShoot2", &L::onShoot2)
      .op("SetManAnimation", &L::SetManAnimation).op("SetGirlAnimation", &L::SetGirlAnimation)
      .op("ChooseLangauseQaution", &L::ChooseLangauseQaution).op("ChooseLangauseAns", &L::ChooseLangauseAns);
  // Level1..Level39: the same class with its number, as scene files and the driver name it.
  for (int n = 1; n <= kLevelCount; ++n)
    reg.alias(
        "Level" + std::to_string(n), "LevelController",
        [n](engine::Component& c) { static_cast<L&>(c).N = n; },
        [n](const engine::Component& c) { return static_cast<const L&>(c).N == n; });
}
}  // namespace

void register_level_types(engine::Registry& reg) {
  reg.type<LevelContent>("LevelContent").field("Files", &LevelContent::Files);
  registerLevelController(reg);
  reg.type<LevelPlace>("LevelPlace")
      .field("Level", &LevelPlace::Level)
      .field("Background", &LevelPlace::Background)
      .field("Man", &LevelPlace::Man)
      .field("Girl", &LevelPlace::Girl)
      .field("ManLooks", &LevelPlace::ManLooks);
  // Enabled() sets delay to 0.01 and refills fullText from the label, so values put in those two
  // fields beforehand do not survive it. ShowText has no op: it is private, and startWait starts
  // it through startSequence.
  reg.type<TypeWriterEffect>("TypeWriterEffect")
      .field("delay", &TypeWriterEffect::delay)
      .field("fullText", &TypeWriterEffect::fullText)
      .field("currentText", &TypeWriterEffect::currentText)
      .op("startWait", &TypeWriterEffect::startWait)
      .op("TextCounter", &TypeWriterEffect::TextCounter)
      .op("BehaveHere", &TypeWriterEffect::BehaveHere);
}

}  // namespace game
