#pragma once
// The 39 levels' differences, one row per level. Every level plays the same rules; what differs
// is here: fills and steps, the number of questions (K + 1), the delays of the next question and
// of the failed panel, whose voice speaks, the reaction timings, and the few extras some levels
// have. Read a row to see everything that is special about that level.

namespace game {

enum class Voice { None, Man, Girl };

struct LevelRow {
  int n;
  // Round flow.
  float FillAmount;   // start fill, percent
  float rightStep;    // added by a right answer
  bool rightIsFillAmount;  // levels whose right step is their FillAmount (else PluseFill)
  float FillMinus;    // taken by a wrong answer
  int K;              // QuestionLimit: the level asks K + 1 questions
  double disableWait; // next question after a right or wrong answer that does not end the level
  double failedAfter; // failed panel after the losing answer
  // Reactions.
  Voice questionVoice;
  double girlTalks;
  Voice replyVoice;
  double manTalks;
  double reactRight;
  double reactWrong;
  double happyLasts;
  double sadLasts;
  // Extras (see LevelController for what each does).
  bool angryMarks;      // AngeryOBJ1/2 with the sad girl
  bool hearts;          // hartHappy / HartSad
  bool dotsLog;         // "<dots>Pp" log line on each dot update
  bool girlIdleAtEnd;   // GirlIDLE 4 s after the last answer
  bool ffLog;           // "ff" at the loss
  bool fbiLog;          // "FBI" when the girl is happy
  bool eventWithNumber; // attempt event named level_attempts<N>_<index>
  bool shootMarks;      // Shoot1/Shoot2 alternate with the sad girl
  bool silent;          // no level number written, no tap sound or haptic, no voices
  bool ownTitles;       // writes its complete/failed titles itself
};

// Row of level n (1..39), or nullptr.
const LevelRow* levelRow(int n);
constexpr int kLevelCount = 39;

}  // namespace game
