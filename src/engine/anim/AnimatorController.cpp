/*
 * Builds an animator controller from JSON and looks its states up by name. parse reads every state
 * first, then the default state, then the transitions, because the last two are turned into
 * indices by searching the states already stored. Property names become enum values on the way,
 * through propertyNamed, and parseKey turns each JSON pair into a typed key. The first problem
 * found throws, so no half-built controller is returned.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "engine/core/JsonNumbers.h"

namespace engine {

namespace {
constexpr std::array<std::pair<std::string_view, AnimProperty>, 10> kProperties = {{
    {"sprite", AnimProperty::Sprite}, {"alpha", AnimProperty::Alpha}, {"posX", AnimProperty::PosX},
    {"posY", AnimProperty::PosY}, {"scale", AnimProperty::Scale}, {"scaleX", AnimProperty::ScaleX},
    {"scaleY", AnimProperty::ScaleY}, {"rotation", AnimProperty::Rotation}, {"active", AnimProperty::Active},
    {"fillAmount", AnimProperty::FillAmount}}};

// The pointer leads into the constant table, so it stays valid for the whole run. Matching is
// exact and case-sensitive; null means the name is not in the table.
const AnimProperty* propertyNamed(std::string_view name) {
  for (const auto& [n, p] : kProperties)
    if (n == name) return &p;
  return nullptr;
}

// `where` names the state and track and only serves to start the error messages. A numeric value
// fills `number` and leaves `text` empty; a string or boolean fills `text` and leaves `number` at
// 0.
AnimKey parseKey(const nlohmann::json& k, const std::string& where) {
  if (!k.is_array() || k.size() != 2 || !k[0].is_number())
    throw std::runtime_error(where + ": a key is [time, value]");
  AnimKey key;
  key.time = k[0].get<double>();
  if (k[1].is_number()) {
    const auto n = numberAs<float>(k[1]);
    if (!n) throw std::runtime_error(where + ": the value " + k[1].dump() + " is out of range");
    key.number = *n;
  }
  else if (k[1].is_string()) key.text = k[1].get<std::string>();
  else if (k[1].is_boolean()) key.text = k[1].get<bool>() ? "1" : "0";
  else throw std::runtime_error(where + ": a key's value is a number, a sprite name or a boolean");
  return key;
}
}  // namespace

// The result points into `states`, so adding or removing states can leave it dangling; an index
// survives appending.
const AnimState* AnimatorController::state(const std::string& n) const {
  const int i = stateIndex(n);
  return i < 0 ? nullptr : &states[static_cast<std::size_t>(i)];
}

int AnimatorController::stateIndex(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

AnimatorController AnimatorController::parse(const std::string& name, const nlohmann::json& j) {
  AnimatorController c;
  c.name = name;
  // The order of these tests matters: a const json may not be indexed with a key it lacks, so
  // contains comes before j["states"].
  if (!j.is_object() || !j.contains("states") || !j["states"].is_object())
    throw std::runtime_error("needs an object \"states\"");
  // nlohmann::json keeps object keys sorted, so states are stored by name and not in file order:
  // "Idle" written before "Happy" still gets the higher index.
  for (const auto& kv_ : j["states"].items()) {
    const std::string& sname = kv_.key();
    const auto& sj = kv_.value();
    AnimState st;
    st.name = sname;
    st.duration = sj.value("duration", 1.0);
    st.loop = sj.value("loop", true);
    for (const auto& tj : sj.value("tracks", nlohmann::json::array())) {
      AnimTrack tr;
      tr.target = tj.value("target", "");
      tr.property = tj.value("property", "");
      const std::string where = "state " + sname + ", track " + tr.property;
      const AnimProperty* prop = propertyNamed(tr.property);
      if (!prop) throw std::runtime_error(where + ": unknown property");
      tr.prop = *prop;
      for (const auto& k : tj.value("keys", nlohmann::json::array())) tr.keys.push_back(parseKey(k, where));
      if (tr.keys.empty()) throw std::runtime_error(where + ": no keys");
      // The file may list keys in any order: times 1.2, 0 are stored as 0, 1.2.
      std::sort(tr.keys.begin(), tr.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
      st.tracks.push_back(std::move(tr));
    }
    c.states.push_back(std::move(st));
  }
  // Without a "default", the first state in sorted order is taken. An empty "states" object gives
  // stateIndex nothing to find, so it is refused by the check below.
  c.defaultState = j.value("default", c.states.empty() ? "" : c.states.front().name);
  c.defaultIndex = c.stateIndex(c.defaultState);
  if (c.defaultIndex < 0) throw std::runtime_error("default state " + c.defaultState + " does not exist");
  for (const auto& tj : j.value("transitions", nlohmann::json::array())) {
    AnimTransition t;
    t.from = tj.value("from", "any");
    t.to = tj.value("to", "");
    t.trigger = tj.value("trigger", "");
    if (tj.contains("exitTime")) t.exitTime = tj["exitTime"].get<double>();
    t.toState = c.stateIndex(t.to);
    if (t.toState < 0) throw std::runtime_error("transition to unknown state " + t.to);
    // -1 means both "any" and "not found" here, so the next check compares the text of `from` to
    // tell them apart.
    t.fromState = t.from == "any" ? -1 : c.stateIndex(t.from);
    if (t.from != "any" && t.fromState < 0) throw std::runtime_error("transition from unknown state " + t.from);
    // exitTime is tested for being present, not for its value, so an exitTime of 0 is enough
    // without a trigger.
    if (t.trigger.empty() && !t.exitTime) throw std::runtime_error("transition " + t.from + " -> " + t.to + " needs a trigger or an exitTime");
    c.transitions.push_back(std::move(t));
  }
  return c;
}

}  // namespace engine
