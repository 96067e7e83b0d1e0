/*
 * Binds the engine's component types, and chosen members of them, to string names in a Registry.
 * Each statement opens a type under its name, then chains field for data members and op for
 * methods, passing a member pointer with each name. The function keeps no state of its own, so
 * what it sets up lives in the registry it is given.
 */
#include "engine/register_engine_types.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyBinding.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCodecs.h"

namespace engine {

// The compiler checks the member pointers but not the strings: a misspelt member fails to build,
// while a misspelt name builds and registers under the wrong name. Renaming a C++ member leaves
// its registered name as it was.
void register_engine_types(Registry& reg) {
  // The name and the member may differ: fillAmount is bound to the member fillAmount_.
  reg.type<Image>("Image")
      .field("sprite", &Image::sprite)
      .field("color", &Image::color)
      .field("alpha", &Image::alpha)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount_)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect);
  reg.type<Text>("Text")
      .field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("color", &Text::color)
      .field("alpha", &Text::alpha)
      .field("alignment", &Text::alignment)
      .field("wrap", &Text::wrap)
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("balance", &Text::balance)
      .field("rich", &Text::rich)
      .field("bold", &Text::bold)
      .field("raycastTarget", &Text::raycastTarget)
      .field("language", &Text::language)
      .field("outline", &Text::outline)
      .field("outlineColor", &Text::outlineColor);
  reg.type<Button>("Button")
      .field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("pressedColor", &Button::pressedColor)
      .field("disabledColor", &Button::disabledColor)
      .field("disabledAlpha", &Button::disabledAlpha)
      .field("pressed", &Button::pressed);
  reg.type<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  reg.type<KeyBinding>("KeyBinding").field("keys", &KeyBinding::keys);
  reg.type<RowLayout>("RowLayout").field("spacing", &RowLayout::spacing).field("count", &RowLayout::count);
  // The triggers are registered as operations, so they are reached by calling the methods, not by
  // writing a field.
  reg.type<Animator>("Animator")
      .field("controller", &Animator::controller)
      .op("SetTrigger", &Animator::SetTrigger)
      .op("ResetTrigger", &Animator::ResetTrigger);
  reg.type<Lifetime>("Lifetime").field("seconds", &Lifetime::seconds);
  reg.type<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop);
  // Plain settings, with no call needed after a write: PhysicsWorld has enabled bodies reapply
  // them before the steps that are due. A mass of 0 or less is kept in the field, but a dynamic
  // body gets 0.0001 kg instead. The force, impulse and velocity methods are not registered here.
  reg.type<Rigidbody2D>("Rigidbody2D")
      .field("mass", &Rigidbody2D::mass)
      .field("drag", &Rigidbody2D::drag)
      .field("angularDrag", &Rigidbody2D::angularDrag)
      .field("gravityScale", &Rigidbody2D::gravityScale)
      .field("isKinematic", &Rigidbody2D::isKinematic)
      .field("freezeRotation", &Rigidbody2D::freezeRotation);
}

}  // namespace engine
