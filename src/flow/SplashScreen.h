#pragma once
// The brand splash of the boot scene: the logo and the game's name fade in with the sound logo,
// and out with the background once the services have loaded (after the sound logo has finished).
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class SplashScreen : public engine::Component {
 public:
  engine::Ref<engine::Image> logo;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> sublogo;
  bool isInMenuTransision = false;
  float fadingTime = 1.0f;
  engine::Ref<engine::AudioSource> sonicBrand;
  // Optional: the game's name under the logo, faded with it.
  engine::Ref<engine::Text> title;

  void PlayShowAnimation();
  void PlayHideAnimation();
  engine::Sequence FadingIn();
  engine::Sequence FadingOut();

  void FirstFrame() override;
  void Update() override;

 private:
  struct Fade {
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    float from = 0, to = 0;
    double start = 0, length = 0;
    float* alpha() const;
  };
  void crossFade(engine::Ref<engine::Image>& img, float to);
  void crossFade(engine::Ref<engine::Text>& label, float to);
  void startFade(Fade f, float to);
  std::vector<Fade> fades_;
};

}  // namespace game
