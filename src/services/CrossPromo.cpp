#include "services/CrossPromo.h"

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/device/AppServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void CrossPromoButton::OnClick() {
  if (link.empty()) return;
  if (auto* app = world().service<engine::AppServices>()) app->openURL(link);
}

void CrossPromo::loadPromos() {
  loaded_ = true;
  auto* assets = world().service<engine::AssetStore>();
  const nlohmann::json* j = assets ? assets->json("services/promos.json") : nullptr;
  if (!j || !j->contains("promos") || !(*j)["promos"].is_array()) {
    world().log().error("cross-promotion: " + (assets ? assets->lastError() : std::string("no data")) +
                        " (expected {\"promos\": [{\"sprite\", \"link\", \"title\"}]})");
    return;
  }
  for (const auto& p : (*j)["promos"])
    if (p.is_object()) promos_.push_back({p.value("sprite", ""), p.value("link", ""), p.value("title", "")});
}

void CrossPromo::UpdateButton(CrossPromoButton* button, bool) {
  if (!button) return;
  if (!loaded_) loadPromos();
  if (promos_.empty()) {
    button->object().setActive(false);
    return;
  }
  const Promo& p = promos_[next_++ % promos_.size()];
  engine::Image* img = button->picture ? button->picture.get() : button->object().get<engine::Image>();
  if (img && !p.sprite.empty())
    if (auto* assets = world().service<engine::AssetStore>()) img->sprite.asset = assets->sprite(p.sprite);
  if (auto* t = button->title.get()) t->text = p.title;
  button->link = p.link;
}

}  // namespace game
