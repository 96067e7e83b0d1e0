#pragma once
// An animator controller loaded from data/anim/NAME.json:
// {
//   "default": "Idle",
//   "states": { "Idle": { "duration": 2, "loop": true,
//                          "tracks": [ { "target": "Face", "property": "sprite",
//                                        "keys": [[0, "girl_idle"], [1.2, "girl_blink"]] } ] } },
//   "transitions": [ { "from": "any", "to": "Talking", "trigger": "Talking" },
//                    { "from": "Happy", "to": "Idle", "exitTime": 1.5 } ]
// }
// Properties: sprite, color-free alpha, posX, posY (added to the rect offset), scale, scaleX,
// scaleY (multiply the rect scale), rotation (added), active (the target's active flag),
// fillAmount (the target Image's fill).
// Numeric keys interpolate linearly; sprite and active step. Time is in seconds of game time.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct Sprite;

enum class AnimProperty { Sprite, Alpha, PosX, PosY, Scale, ScaleX, ScaleY, Rotation, Active, FillAmount };

struct AnimKey {
  double time = 0;
  float number = 0;
  std::string text;  // sprite name, or "1"/"0" for active
};

struct AnimTrack {
  std::string target;    // child path from the animator's object; "" is the object itself
  std::string property;  // see above
  AnimProperty prop = AnimProperty::Sprite;  // the same, resolved when the controller loads
  std::vector<AnimKey> keys;
  std::vector<const Sprite*> sprites;  // resolved sprite per key for "sprite" tracks
};

struct AnimState {
  std::string name;
  double duration = 1;
  bool loop = true;
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  std::string from;  // a state name or "any"
  std::string to;
  std::string trigger;              // "" : no trigger needed
  std::optional<double> exitTime;   // seconds in the state before it may leave
  // The states by index in `states`, resolved when the controller loads; fromState -1 is "any".
  int fromState = -1;
  int toState = 0;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;

  int defaultIndex = 0;  // defaultState's index in `states`

  const AnimState* state(const std::string& n) const;
  int stateIndex(std::string_view n) const;  // -1: no such state
  // Throws std::runtime_error naming the state, transition or track that is wrong.
  static AnimatorController parse(const std::string& name, const nlohmann::json& j);
};

}  // namespace engine
