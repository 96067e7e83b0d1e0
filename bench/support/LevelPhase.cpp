/*
 * Brings a level scene from its home view to the phase asked for, frame by frame. reach() passes
 * through the states in order, waits for each to show on screen, and returns at the one wanted.
 * After the answers the way splits: the complete panel is reached by the winning player's steps,
 * the failed panel by one wrong tap. Every wait has a limit, and running into it leaves the reason
 * in `why`.
 */
#include "LevelPhase.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "level/LevelController.h"

namespace bench {

namespace {

// Runs frames until `done` or a limit; false at the limit.
template <class F>
bool runUntil(HeadlessGame& g, F done, int limit = 60 * 20) {
  // The condition is tested before each frame, so one that already holds costs no frame. The
  // default limit is 1200 frames, 20 seconds at 60 fps.
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    g.w().frame();
  }
  return done();
}

void tapNow(HeadlessGame& g, const char* path) {
  // With no object at the path the frame still runs, and the wait that follows reports the
  // failure.
  if (engine::Object* o = g.w().find(path)) g.w().queueInput([o] { engine::tap(*o); });
  g.w().frame();
}

}  // namespace

bool reach(HeadlessGame& g, Phase phase, std::string& why) {
  engine::World& w = g.w();
  auto active = [&](const char* path) {
    engine::Object* o = w.find(path);
    return o && o->activeInTree();
  };
  if (!runUntil(g, [&] { return active("Canvas/HomeUI/Play"); })) return why = "no home view", false;
  for (int i = 0; i < 120; ++i) w.frame();  // the home view's animations settle
  if (phase == Phase::Home) return true;
  tapNow(g, "Canvas/HomeUI/Play");
  if (!runUntil(g, [&] { return active("Canvas/GameUIC/QuestionBase/Qautiontxt"); })) return why = "no question", false;
  if (!runUntil(g, [&] {
        auto* t = w.find("Canvas/GameUIC/QuestionBase/Qautiontxt")->get<engine::Text>();
        return t && !t->text.empty();
      }))
    return why = "the question is not typed", false;
  if (phase == Phase::Typing) return true;
  if (!runUntil(g, [&] { return active("Canvas/GameUIC/1"); })) return why = "no answers", false;
  for (int i = 0; i < 60; ++i) w.frame();
  if (phase == Phase::Answers) return true;
  if (phase == Phase::CompletePanel) {
    // The condition itself plays a step, and runUntil adds a frame after each failed check, so
    // 7200 rounds are about 14400 frames.
    if (!runUntil(g, [&] {
          g.step();
          return active("LvCandLvF/LevelComplete/Card/NextBtn/Next");
        }, 60 * 120))
      return why = "the level was not won", false;
    for (int i = 0; i < 240; ++i) w.frame();  // the coins have landed
    return true;
  }
  auto* c = w.findObjectOfType<game::LevelController>();
  // A missing controller gives -1, which the range check below turns into the same failure.
  const int q = c ? game::Prefs(w).getInt(game::keys::QuestionsLevel(c->N)) : -1;
  if (q < 0 || q >= static_cast<int>(c->AnsAt.size())) return why = "no level controller with a question", false;
  // The opposite choice to HeadlessGame::next(): an entry of 1 taps answer 2, so the level is
  // lost.
  tapNow(g, c->AnsAt[static_cast<std::size_t>(q)] == 1 ? "Canvas/GameUIC/2" : "Canvas/GameUIC/1");
  if (!runUntil(g, [&] { return active("LvCandLvF/LevelFailed/Card/AllLevelFailBTN"); }))
    return why = "no failed panel", false;
  for (int i = 0; i < 30; ++i) w.frame();
  return true;
}

}  // namespace bench
