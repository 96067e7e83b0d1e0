/*
 * Fills a button with the next entry of a promotions list and opens that entry's link on a tap.
 * The list is read on the first UpdateButton call that has a button, then kept. Each further call
 * moves one entry on, so buttons filled by the same component share one rotation.
 */
#include "services/CrossPromo.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/device/AppServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
const char* const kPromoKeys[] = {"sprite", "link", "title"};
}  // namespace

// A button whose promotion has no link, or that was not filled yet, ignores the tap.
void CrossPromoButton::OnClick() {
  if (link.empty()) return;
  if (auto* app = world().service<engine::AppServices>()) app->openURL(link);
}

void CrossPromo::loadPromos() {
  // Set before reading, so a missing or malformed file is reported once and not at every button
  // update.
  loaded_ = true;
  auto* assets = world().service<engine::AssetStore>();
  const nlohmann::json* j = assets ? assets->json("services/promos.json") : nullptr;
  if (!j || !j->contains("promos") || !(*j)["promos"].is_array()) {
    world().log().error("cross-promotion: " + (assets ? assets->lastError() : std::string("no data")) +
                        " (expected {\"promos\": [{\"sprite\", \"link\", \"title\"}]})");
    return;
  }
  const auto& list = (*j)["promos"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    auto text = [&p](const char* key) { return p.contains(key) && p[key].is_string() ? p[key].get<std::string>() : ""; };
    // An absent key is fine and becomes ""; a key holding null or a number drops the whole entry.
    const bool wellFormed = p.is_object() && std::all_of(std::begin(kPromoKeys), std::end(kPromoKeys), [&p](const char* k) {
      return !p.contains(k) || p[k].is_string();
    });
    if (!wellFormed) {
      world().log().error("cross-promotion: " + assets->pathOf("services/promos.json") + ": promos[" +
                          std::to_string(i) + "] is left out (\"sprite\", \"link\" and \"title\" are texts)");
      continue;
    }
    promos_.push_back({text("sprite"), text("link"), text("title")});
  }
}

void CrossPromo::UpdateButton(CrossPromoButton* button, bool) {
  if (!button) return;
  if (!loaded_) loadPromos();
  if (promos_.empty()) {
    button->object().setActive(false);
    return;
  }
  // The remainder wraps the running count: with three entries the calls take 0, 1, 2, then 0
  // again.
  const Promo& p = promos_[next_++ % promos_.size()];
  engine::Image* img = button->picture ? button->picture.get() : button->object().get<engine::Image>();
  if (img && !p.sprite.empty())
    if (auto* assets = world().service<engine::AssetStore>()) img->sprite.asset = assets->sprite(p.sprite);
  if (auto* t = button->title.get()) t->text = p.title;
  button->link = p.link;
}

}  // namespace game
