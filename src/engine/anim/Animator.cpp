/*
 * Plays a controller's states on an object and its children. Update advances the state time and
 * takes at most one transition, through enter, or else stays in the state; either way apply then
 * writes the state's tracks to their targets. Triggers wait in a set until a transition uses them,
 * and the recorded base poses keep motion relative to where each target first stood.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <utility>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Value of a track at time t: numbers interpolate, the rest step.
const AnimKey& stepKey(const AnimTrack& tr, double t, std::size_t& index) {
  // The last key at or before t wins, and before the first key index 0 still applies. Keys at 0,
  // 0.5 and 1 give index 1 at t = 0.7. The track needs at least one key.
  index = 0;
  for (std::size_t i = 0; i < tr.keys.size(); ++i)
    if (tr.keys[i].time <= t) index = i;
  return tr.keys[index];
}

// Holds the first and last values outside the keys' times. Keys of 10 at 0 s and 20 at 2 s give
// 12.5 at 0.5 s, as u is 0.25.
float numberAt(const AnimTrack& tr, double t) {
  const auto& k = tr.keys;
  if (t <= k.front().time) return k.front().number;
  for (std::size_t i = 1; i < k.size(); ++i) {
    if (t <= k[i].time) {
      const double span = k[i].time - k[i - 1].time;
      const double u = span > 0 ? (t - k[i - 1].time) / span : 1;
      return static_cast<float>(k[i - 1].number + (k[i].number - k[i - 1].number) * u);
    }
  }
  return k.back().number;
}

}  // namespace

void Animator::SetTrigger(const std::string& name) {
  triggers_.insert(name);
  world().stream().emit("trigger " + object().path() + " " + name + " set");
}

void Animator::ResetTrigger(const std::string& name) {
  triggers_.erase(name);
  world().stream().emit("trigger " + object().path() + " " + name + " reset");
}

// Pending triggers are dropped, but bases_ is kept, so the new tracks start from the same base
// poses.
void Animator::setController(const AnimatorController* c) {
  controller.asset = c;
  triggers_.clear();
  state_.clear();
  stateIndex_ = -1;
  indexedIn_ = c;
  if (c) enter(c->defaultIndex);
}

void Animator::setSpriteSwaps(std::map<const Sprite*, const Sprite*> swaps) {
  swaps_ = std::move(swaps);
  // Swaps the picture already showing, which matters when the current state has no sprite track.
  if (auto* img = object().get<Image>()) img->sprite.asset = swapped(img->sprite.asset);
  apply();
}

const Sprite* Animator::swapped(const Sprite* s) const {
  auto it = swaps_.find(s);
  return it == swaps_.end() ? s : it->second;
}

void Animator::Created() {
  // A state entered earlier through setController is kept rather than restarted.
  if (controller && state_.empty()) enter(controller->defaultIndex);
}

// Needs a controller and a valid index. Calling apply here shows the new state in the same frame.
void Animator::enter(int state) {
  indexedIn_ = controller.get();
  stateIndex_ = state;
  state_ = controller->states[static_cast<std::size_t>(state)].name;
  stateTime_ = 0;
  apply();
}

int Animator::stateIndex() {
  // If the controller was replaced without setController, the state is looked up by name in the
  // new one and its time runs on.
  if (indexedIn_ != controller.get()) {
    indexedIn_ = controller.get();
    stateIndex_ = indexedIn_ ? indexedIn_->stateIndex(state_) : -1;
  }
  return stateIndex_;
}

void Animator::Update() {
  if (!controller) return;
  if (state_.empty()) enter(controller->defaultIndex);
  stateTime_ += world().deltaTime();
  const int now = stateIndex();
  // The first transition in list order that passes all the tests wins.
  for (const auto& t : controller->transitions) {
    if (t.fromState >= 0 && t.fromState != now) continue;
    // A negative fromState matches any state except the target itself, which would otherwise
    // restart again and again.
    if (t.fromState < 0 && t.toState == now) continue;
    if (!t.trigger.empty() && !triggers_.count(t.trigger)) continue;
    // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1 and would miss an
    // exit time of 1 by a frame.
    if (t.exitTime && stateTime_ + 1e-9 < *t.exitTime) continue;
    // Only the trigger of the transition taken is used up; others stay set for later frames.
    if (!t.trigger.empty()) triggers_.erase(t.trigger);
    enter(t.toState);
    return;
  }
  apply();
}

// Walks down one child name at a time, so "a/b" is child b of child a. An empty path is the object
// itself, and a missing child gives null, which makes apply skip the track.
Object* Animator::trackTarget(const std::string& path) {
  Object* o = &object();
  std::size_t start = 0;
  while (o && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    o = o->findChild(path.substr(start, end - start));
    start = end + 1;
  }
  return o;
}

void Animator::apply() {
  const int index = controller ? stateIndex() : -1;
  if (index < 0) return;
  const AnimState& st = controller->states[static_cast<std::size_t>(index)];
  double t = stateTime_;
  // In a looping state of 1 s, 2.5 s plays as 0.5 s; without a loop the time runs on and the last
  // keys hold.
  if (st.loop && st.duration > 0) t = std::fmod(t, st.duration);
  const auto* shown = world().service<Presentation>();
  const bool still = shown && shown->reducedMotion;
  for (const auto& tr : st.tracks) {
    Object* o = trackTarget(tr.target);
    if (!o) continue;
    auto [it, fresh] = bases_.try_emplace(o->id());
    // Recorded only when a track first reaches the target. Taking it anew each frame would add the
    // offset to the last result, and the object would drift.
    if (fresh) it->second = {o->rect.offset, o->rect.scale, o->rect.rotation};
    const Base& base = it->second;
    using P = AnimProperty;
    if (tr.prop == P::Sprite) {
      std::size_t i;
      stepKey(tr, t, i);
      if (auto* img = o->get<Image>(); img && i < tr.sprites.size()) img->sprite.asset = swapped(tr.sprites[i]);
      continue;
    }
    if (tr.prop == P::Active) {
      std::size_t i;
      o->setActive(stepKey(tr, t, i).text == "1");
      continue;
    }
    // Held still, the object keeps (or goes back to) the pose its scene gives it: no offset, no
    // turn, scale 1; fades and fills run as ever.
    const bool scale = tr.prop == P::Scale || tr.prop == P::ScaleX || tr.prop == P::ScaleY;
    const bool motion = tr.prop != P::Alpha && tr.prop != P::FillAmount;
    const float v = still && motion ? (scale ? 1.0f : 0.0f) : numberAt(tr, t);
    switch (tr.prop) {
      case P::Alpha:
        // Only the first of these found takes the alpha, so an Image hides a CanvasGroup on the
        // same object.
        if (auto* img = o->get<Image>()) img->alpha = v;
        else if (auto* g = o->get<CanvasGroup>()) g->alpha = v;
        else if (auto* txt = o->get<Text>()) txt->alpha = v;
        break;
      case P::PosX: o->rect.offset.x = base.offset.x + v; break;
      case P::PosY: o->rect.offset.y = base.offset.y + v; break;
      case P::Scale: o->rect.scale = {base.scale.x * v, base.scale.y * v}; break;
      case P::ScaleX: o->rect.scale.x = base.scale.x * v; break;
      case P::ScaleY: o->rect.scale.y = base.scale.y * v; break;
      case P::Rotation: o->rect.rotation = base.rotation + v; break;
      case P::FillAmount:
        if (auto* img = o->get<Image>()) img->setFillAmount(v);
        break;
      case P::Sprite:
      case P::Active: break;
    }
  }
}

}  // namespace engine
