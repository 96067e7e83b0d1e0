#include "level/LevelPlace.h"

#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/ui/Image.h"
#include "level/LevelTable.h"

namespace game {

void LevelPlace::Created() {
  const LevelTable* table = world().service<LevelTable>();
  engine::AssetStore* assets = world().service<engine::AssetStore>();
  const LevelRow* row = table ? table->row(Level) : nullptr;
  if (!row || !assets) return;
  if (engine::Object* bg = Background.get())
    if (auto* img = bg->get<engine::Image>()) img->sprite.asset = assets->sprite(placeSprite(row->place));
  dress(Man.get(), *row, *assets);
  dress(Girl.get(), *row, *assets);
}

void LevelPlace::dress(engine::Object* character, const LevelRow& row, engine::AssetStore& assets) {
  auto* animator = character ? character->get<engine::Animator>() : nullptr;
  if (!animator || !animator->controller) return;
  std::map<const engine::Sprite*, const engine::Sprite*> swaps;
  for (const engine::AnimState& state : animator->controller->states)
    for (const engine::AnimTrack& track : state.tracks)
      for (const engine::Sprite* s : track.sprites)
        if (s && !swaps.count(s)) swaps[s] = assets.sprite(outfitSprite(s->name, row.outfit));
  animator->setSpriteSwaps(std::move(swaps));
}

}  // namespace game
