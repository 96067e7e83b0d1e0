#include "flow/SplashScreen.h"

#include <algorithm>

#include "engine/core/World.h"

namespace game {

void SplashScreen::FirstFrame() {
  if (auto* l = logo.get()) l->alpha = 0;
  if (auto* s = sublogo.get()) s->alpha = 0;
}

void SplashScreen::PlayShowAnimation() { startSequence(FadingIn()); }
void SplashScreen::PlayHideAnimation() { startSequence(FadingOut()); }

void SplashScreen::crossFade(engine::Ref<engine::Image>& img, float to) {
  engine::Image* i = img.get();
  if (!i) return;
  std::erase_if(fades_, [&](const Fade& f) { return f.image.get() == i; });
  fades_.push_back({img, i->alpha, to, world().time(), fadingTime});
}

void SplashScreen::Update() {
  // Fades follow game time: alpha = from + (to - from) * elapsed / length.
  const double now = world().time();
  for (auto& f : fades_) {
    engine::Image* i = f.image.get();
    if (!i) continue;
    const double u = f.length > 0 ? std::clamp((now - f.start) / f.length, 0.0, 1.0) : 1.0;
    i->alpha = static_cast<float>(f.from + (f.to - f.from) * u);
  }
  std::erase_if(fades_, [&](const Fade& f) { return !f.image.get() || now - f.start >= f.length; });
}

engine::Sequence SplashScreen::FadingIn() {
  isInMenuTransision = true;
  crossFade(logo, 1);
  crossFade(sublogo, 1);
  co_await engine::wait(0.1);
  if (auto* s = sonicBrand.get()) s->Play();
  co_await engine::wait(fadingTime - 0.1);
  isInMenuTransision = false;
}

engine::Sequence SplashScreen::FadingOut() {
  isInMenuTransision = true;
  while (sonicBrand.get() && sonicBrand->isPlaying()) co_await engine::nextFrame();
  crossFade(background, 0);
  crossFade(logo, 0);
  crossFade(sublogo, 0);
  co_await engine::wait(fadingTime);
  isInMenuTransision = false;
  object().setActive(false);
}

}  // namespace game
