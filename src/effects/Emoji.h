#pragma once
// Shows one emoji picture chosen at random on its first frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/ui/Image.h"

namespace game {

class Emoji : public engine::Component {
 public:
  std::vector<engine::SpriteRef> emojiImg;
  engine::Ref<engine::Image> Img;

  void FirstFrame() override;
};

}  // namespace game
