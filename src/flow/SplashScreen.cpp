/*
 * Fades the splash pictures and title over game time, in one sequence for showing and one for
 * hiding. The sequences only start fades and wait; the fades are kept in fades_, and Update writes
 * their alpha values frame by frame. Both sequences raise isInMenuTransision at their start and
 * lower it at their end, and hiding finally switches the whole object off.
 */
#include "flow/SplashScreen.h"

#include <algorithm>

#include "engine/core/World.h"

namespace game {

void SplashScreen::FirstFrame() {
  if (auto* l = logo.get()) l->alpha = 0;
  if (auto* s = sublogo.get()) s->alpha = 0;
  if (auto* t = title.get()) t->alpha = 0;
}

void SplashScreen::PlayShowAnimation() { startSequence(FadingIn()); }
void SplashScreen::PlayHideAnimation() { startSequence(FadingOut()); }

float* SplashScreen::Fade::alpha() const {
  if (engine::Image* i = image.get()) return &i->alpha;
  if (engine::Text* t = text.get()) return &t->alpha;
  return nullptr;
}

void SplashScreen::crossFade(engine::Ref<engine::Image>& img, float to) { Fade f; f.image = img; startFade(f, to); }
void SplashScreen::crossFade(engine::Ref<engine::Text>& label, float to) { Fade f; f.text = label; startFade(f, to); }

void SplashScreen::startFade(Fade f, float to) {
  float* a = f.alpha();
  if (!a) return;
  // A new fade replaces a running one on the same alpha and starts from the value reached: hiding
  // a logo at 0.4 goes from 0.4 to 0, with no two fades writing it in turn.
  std::erase_if(fades_, [&](const Fade& g) { return g.alpha() == a; });
  f.from = *a;
  f.to = to;
  f.start = world().time();
  f.length = fadingTime;
  fades_.push_back(f);
}

void SplashScreen::Update() {
  // Fades follow game time: alpha = from + (to - from) * elapsed / length.
  const double now = world().time();
  for (auto& f : fades_) {
    float* a = f.alpha();
    if (!a) continue;
    // Half a second into a two-second fade u is 0.25; a length of 0 jumps straight to the end.
    const double u = f.length > 0 ? std::clamp((now - f.start) / f.length, 0.0, 1.0) : 1.0;
    *a = static_cast<float>(f.from + (f.to - f.from) * u);
  }
  // Removed only after the write above, so a finished fade has reached its end value.
  std::erase_if(fades_, [&](const Fade& f) { return !f.alpha() || now - f.start >= f.length; });
}

engine::Sequence SplashScreen::FadingIn() {
  isInMenuTransision = true;
  crossFade(logo, 1);
  crossFade(sublogo, 1);
  crossFade(title, 1);
  co_await engine::wait(0.1);
  if (auto* s = sonicBrand.get()) s->Play();
  // The wait before the sound counts towards the fade: 0.1 + 0.9 for a fadingTime of 1.
  co_await engine::wait(fadingTime - 0.1);
  isInMenuTransision = false;
}

engine::Sequence SplashScreen::FadingOut() {
  isInMenuTransision = true;
  while (sonicBrand.get() && sonicBrand->isPlaying()) co_await engine::nextFrame();
  crossFade(background, 0);
  crossFade(logo, 0);
  crossFade(sublogo, 0);
  crossFade(title, 0);
  // Switching the object off before this wait is over would cut the fades short.
  co_await engine::wait(fadingTime);
  isInMenuTransision = false;
  object().setActive(false);
}

}  // namespace game
