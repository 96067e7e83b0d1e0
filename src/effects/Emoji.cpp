/*
 * Puts one sprite from a list on an image, picked with the world's shared random source; with no
 * image or an empty list it logs an error and draws no random number.
 */
#include "effects/Emoji.h"

#include "engine/core/World.h"

namespace game {

void Emoji::FirstFrame() {
  engine::Image* img = Img.get();
  if (emojiImg.empty() || !img) {
    world().log().error("Emoji on " + object().path() + ": " + (img ? "emojiImg is empty" : "Img is not set") +
                        "; the picture is left as it is");
    return;
  }
  const int n = static_cast<int>(emojiImg.size());
  img->sprite = emojiImg[static_cast<std::size_t>(world().random().range(0, n))];
}

}  // namespace game
