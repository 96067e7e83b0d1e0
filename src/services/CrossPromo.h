#pragma once
// House cross-promotion: a button that shows one of our other games (a picture and a link,
// from data/services/promos.json) and opens its page when tapped.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class CrossPromoButton : public engine::Component {
 public:
  engine::Ref<engine::Image> picture;  // the promotion's picture (default: this object's image)
  engine::Ref<engine::Text> title;     // optional caption
  std::string link;
  void OnClick();
};

class CrossPromo : public engine::Component {
 public:
  void UpdateButton(CrossPromoButton* button, bool allowNativeAds);

 private:
  struct Promo {
    std::string sprite, link, title;
  };
  void loadPromos();
  std::vector<Promo> promos_;
  bool loaded_ = false;
  std::size_t next_ = 0;
};

}  // namespace game
