/*
 * Registers the effect components under string names and lists the members that can be reached by
 * name: data through field, methods through op. The strings are separate from the C++ names, so
 * renaming a member does not change them.
 */
#include "effects/ConfettiFall.h"
#include "effects/Emoji.h"
#include "effects/MoneyMover.h"
#include "effects/PopIn.h"
#include "effects/Rotator.h"
#include "effects/camShake.h"
#include "engine/core/Registry.h"

namespace game {

void register_effects_types(engine::Registry& reg) {
  // MoneyMover passes "destroyRb" to invoke to end its burst, so the two strings must stay alike.
  reg.type<MoneyMover>("MoneyMover")
      .field("target", &MoneyMover::target)
      .field("IncreaseValue", &MoneyMover::IncreaseValue)
      .field("speed", &MoneyMover::speed)
      .field("forceVal", &MoneyMover::forceVal)
      .op("destroyRb", &MoneyMover::destroyRb);
  // The starting i shifts the first jolt: from 0 it comes on the fourth frame, from 3 on the
  // first.
  reg.type<camShake>("camShake").field("i", &camShake::i).op("Shakeit", &camShake::Shakeit);
  reg.type<Rotator>("Rotator");
  reg.type<PopIn>("PopIn")
      .field("seconds", &PopIn::seconds)
      .field("from", &PopIn::from)
      .field("overshoot", &PopIn::overshoot)
      .field("onFirstShow", &PopIn::onFirstShow);
  reg.type<ConfettiFall>("ConfettiFall")
      .field("pieces", &ConfettiFall::pieces)
      .field("count", &ConfettiFall::count)
      .field("pieceSize", &ConfettiFall::pieceSize)
      .field("minSpeed", &ConfettiFall::minSpeed)
      .field("maxSpeed", &ConfettiFall::maxSpeed)
      .field("spread", &ConfettiFall::spread)
      .field("sound", &ConfettiFall::sound);
  reg.type<Emoji>("Emoji").field("emojiImg", &Emoji::emojiImg).field("Img", &Emoji::Img);
}

}  // namespace game
