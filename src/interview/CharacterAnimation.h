#pragma once
// The interview's characters (candidate and interviewer) switch animations by swapping their
// Animator's controller.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Refs.h"

namespace game {

// Sets the animation controller on o's Animator. restart clears it first, so the new animation
// starts from its beginning even when it is the one playing. A missing object, animator or
// controller is reported under `what` and changes nothing.
void setCharacterAnimation(engine::Object* o, const engine::ControllerRef& controller, bool restart,
                           const std::string& what);

}  // namespace game
