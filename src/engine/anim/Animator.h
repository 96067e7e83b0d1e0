#pragma once
// Plays an AnimatorController on its object: one current state, moved by named triggers (set
// until a transition consumes them, or reset) and by exit times. Every trigger set or reset is
// reported on the stream as "trigger OBJECT NAME set|reset". With the Presentation service's
// reducedMotion, moves, scales and turns are left out (the object keeps its scene's pose) while
// states, triggers, fades and fills run as ever.
#include <map>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Refs.h"

namespace engine {

struct Sprite;

class Animator : public Component {
 public:
  ControllerRef controller;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool triggerSet(const std::string& name) const { return triggers_.count(name) > 0; }
  // Swaps the controller and starts its default state from the beginning (nullptr: none).
  void setController(const AnimatorController* c);
  // Draws `to` wherever the controller (or the object's picture now) shows `from`: one shared
  // controller plays every outfit of a character.
  void setSpriteSwaps(std::map<const Sprite*, const Sprite*> swaps);
  const std::string& state() const { return state_; }
  double stateTime() const { return stateTime_; }

  void Created() override;
  void Update() override;

 private:
  struct Base {
    Vec2 offset, scale;
    float rotation = 0;
  };
  void enter(int state);
  // The current state's index in the controller in use (-1: none): refound by name when the
  // controller was swapped under it (a field write).
  int stateIndex();
  void apply();
  Object* trackTarget(const std::string& path);
  const Sprite* swapped(const Sprite* s) const;

  std::string state_;
  int stateIndex_ = -1;
  const AnimatorController* indexedIn_ = nullptr;  // the controller stateIndex_ counts in
  double stateTime_ = 0;
  std::set<std::string> triggers_;
  std::map<ObjectId, Base> bases_;
  std::map<const Sprite*, const Sprite*> swaps_;
};

}  // namespace engine
