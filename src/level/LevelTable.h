#pragma once
// The designer's tables, read from data/levels/levels.json (docs/content.md has every field):
// - one row per level. Every level plays the same rules; what differs is here: fills and steps,
//   the number of questions, the delays of the next question and of the failed panel, whose
//   voice speaks, the reaction timings, where the level plays and what the couple wear, and the
//   few extras some levels have. The file gives
//   "defaults" and each row only what its level does differently;
// - the interview's meter and timings.
// The app reads and checks the file once per run, refuses to start when it is broken, and puts
// the table into every world it makes as a service (world.service<LevelTable>()).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class AssetStore;
}

namespace game {

enum class Voice { None, Man, Girl };

constexpr int kLevelCount = 39;

// The places and outfits a level row may name.
const std::vector<std::string>& levelPlaces();
const std::vector<std::string>& levelOutfits();
// The sprite names a place and an outfit stand for.
std::string placeSprite(const std::string& place);
std::string outfitSprite(const std::string& sprite, const std::string& outfit);

// The members carry the file's field names.
struct LevelRow {
  int n = 0;
  // Round flow.
  int questions = 0;       // asked in the level (the controller's QuestionLimit is one less)
  float startFill = 0;     // percent
  float rightStep = 0;     // added by a right answer
  bool rightStepIsStartFill = false;  // a right answer adds the controller's FillAmount, not its PluseFill
  float wrongStep = 0;     // taken by a wrong answer
  double nextQuestionAfter = 0;  // after an answer that does not end the level
  double failedPanelAfter = 0;   // after the losing answer
  // Reactions.
  Voice questionVoice = Voice::None;
  double girlTalks = 0;
  Voice replyVoice = Voice::None;
  double manTalks = 0;
  double happyAfter = 0;
  double sadAfter = 0;
  double happyLasts = 0;
  double sadLasts = 0;
  // Where the level plays (its background is the sprite bg_<place>) and what the couple wear
  // (a character sprite NAME is drawn as NAME_<outfit>, "everyday" as NAME itself).
  std::string place;
  std::string outfit;
  // Extras (see LevelController for what each does).
  bool angryMarks = false;      // AngeryOBJ1/2 with the sad girl
  bool hearts = false;          // hartHappy / HartSad
  bool dotsLog = false;         // "<dots>Pp" log line on each dot update
  bool girlIdleAtEnd = false;   // GirlIDLE 4 s after the last answer
  bool ffLog = false;           // "ff" at the loss
  bool fbiLog = false;          // "FBI" when the girl is happy
  bool numberedAttemptEvent = false;  // attempt event named level_attempts<N>_<index>
  bool shootMarks = false;      // Shoot1/Shoot2 alternate with the sad girl
  bool silent = false;          // no level number written, no tap sound or haptic, no voices
  bool ownTitles = false;       // writes its complete/failed titles itself
};

// The interview's meter (percent) and the delays of its steps (seconds); GameManager says when
// each one starts.
struct InterviewTable {
  float startFill = 0;
  float rightStep = 0;
  float wrongStep = 0;
  double firstQuestionAfter = 0;
  double answersAfter = 0;
  double replyAfter = 0;
  double idleAfterWrong = 0;
  double interviewerTalks = 0;
  double interviewerStandsAfter = 0;
  double interviewerSitsAfter = 0;
  double nextQuestionAfter = 0;
  double completePanelAfter = 0;
  double confettiAfter = 0;
  double failedPanelAfter = 0;
  double adAfterComplete = 0;
  double adAfterFailed = 0;
  double candidateTalksAfter = 0;
  double candidateStopsAfter = 0;
};

class LevelTable {
 public:
  // The file, relative to the data folder.
  static constexpr const char* kFile = "levels/levels.json";

  // Reads kFile through the data folder's JSON reader and checks all of it. False with one
  // message naming the file, the level (or "defaults", "interview") and the field, with what
  // the field allows; out is then unchanged.
  static bool load(engine::AssetStore& assets, LevelTable& out, std::string& error);
  // The same for a document already parsed; file names it in messages.
  static bool parse(const nlohmann::json& doc, const std::string& file, LevelTable& out, std::string& error);

  // Row of level n (1..kLevelCount), or nullptr.
  const LevelRow* row(int n) const;
  // What a row holds where it says nothing (the row of a level number outside the table).
  const LevelRow& defaults() const { return defaults_; }
  const InterviewTable& interview() const { return interview_; }

 private:
  LevelRow defaults_;
  std::vector<LevelRow> rows_;
  InterviewTable interview_;
};

}  // namespace game
