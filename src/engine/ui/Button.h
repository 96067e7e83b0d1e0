#pragma once
// A tappable control. A tap on an interactable button makes its object the selected one and
// runs its bindings in order: each calls a registered operation of a component of `type` on the
// `target` object (its own object when none is given), with the binding's argument.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/OpArg.h"
#include "engine/core/Refs.h"
#include "engine/ui/Color.h"

namespace engine {

struct ButtonBinding {
  ObjectRef target;
  std::string type;
  std::string method;
  OpArg arg;
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ButtonBinding> onClick;
  // Looks: a tint while pressed and when not interactable (multiplied into the picture).
  Color pressedColor{200, 200, 200};
  Color disabledColor{170, 170, 170};
  float disabledAlpha = 0.6f;

  // Whether a finger is down on it right now (the desktop shows it pressed).
  bool pressed = false;

  // Runs the bindings (the caller has checked that the tap counts).
  void click();
};

enum class TapResult { Done, Inactive, NotInteractable };

// The tap rule, for fingers, the mouse and the driver alike. The canvas groups at o and above it
// let taps through unless a live one is not interactable.
bool groupsAllowTaps(const Object& o);
// Whether o's button takes a tap: a live, interactable button under groups that let taps through.
bool buttonTakesTaps(const Object& o);

// A tap as a finger gives it: the object becomes the selected one and its button's bindings run.
TapResult tap(Object& o);

}  // namespace engine
