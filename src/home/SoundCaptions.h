#pragma once
// Captions for the sounds that matter: who speaks (in a box by the speaker), a coin reward, a
// level won or lost (in a box above the panel), shown for a moment when the player has asked for
// captions, whether the sound is on or not. Each box has a child "Label". Each caption is also a
// stream line, "caption TEXT". The texts come in the twelve-entry form of the screens' own labels
// (entry n for language n).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace game {

class SoundCaptions : public engine::Component {
 public:
  static constexpr double kShownSeconds = 2.5;

  engine::ObjectRef girlBox;
  engine::ObjectRef manBox;
  engine::ObjectRef panelBox;
  std::vector<std::string> GirlText;
  std::vector<std::string> ManText;
  std::vector<std::string> CoinsText;
  std::vector<std::string> ClearText;
  std::vector<std::string> FailedText;

  void Girl() { show(girlBox, GirlText); }
  void Man() { show(manBox, ManText); }
  void Coins() { show(panelBox, CoinsText); }
  void Clear() { show(panelBox, ClearText); }
  void Failed() { show(panelBox, FailedText); }

  void Created() override;
  void Update() override;

  // Shows a caption wherever the scene has captions (nothing when it has none).
  static void say(engine::World& w, void (SoundCaptions::*which)());

 private:
  void show(const engine::ObjectRef& box, const std::vector<std::string>& texts);
  struct Shown {
    engine::ObjectRef box;
    double hideAt;
  };
  std::vector<Shown> shown_;
};

}  // namespace game
