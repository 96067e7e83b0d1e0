/*
 * Gives a level its scenery and clothing when its component is created. It finds the level's row
 * in the shared LevelTable, sets the background's sprite, then hands each character's animator a
 * map from the sprites its controllers can show to their outfit versions. The table and the asset
 * store are world services, so both must be in the world before this runs.
 */
#include "level/LevelPlace.h"

#include <map>
#include <vector>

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
  dress(Man.get(), ManLooks, *row, *assets);
  dress(Girl.get(), {}, *row, *assets);
}

void LevelPlace::dress(engine::Object* character, const std::vector<engine::ControllerRef>& looks,
                       const LevelRow& row, engine::AssetStore& assets) {
  auto* animator = character ? character->get<engine::Animator>() : nullptr;
  if (!animator) return;
  // The extra looks are collected now, so the map already covers a controller given to the
  // animator later.
  std::vector<const engine::AnimatorController*> controllers = {animator->controller.get()};
  for (const engine::ControllerRef& c : looks) controllers.push_back(c.get());
  std::map<const engine::Sprite*, const engine::Sprite*> swaps;
  for (const engine::AnimatorController* c : controllers) {
    if (!c) continue;
    for (const engine::AnimState& state : c->states)
      for (const engine::AnimTrack& track : state.tracks)
        for (const engine::Sprite* s : track.sprites)
          if (s && !swaps.count(s)) swaps[s] = assets.sprite(outfitSprite(s->name, row.outfit));
  }
  animator->setSpriteSwaps(std::move(swaps));
}

}  // namespace game
