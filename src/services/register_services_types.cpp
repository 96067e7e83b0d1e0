/*
 * Enters the service types in the registry under string names and ties chosen fields and methods
 * to names of their own, so callers can reach them by text.
 */
#include "engine/core/Registry.h"

#include "engine/core/Registry.h"
#include "services/AdOverlay.h"
#include "services/CrossPromo.h"
#include "services/DeviceInfo.h"
#include "services/GameApplication.h"
#include "services/TrackingManager.h"

namespace game {

void register_services_types(engine::Registry& reg) {
  // With no field or op chained on, this call registers the type name and exposes no member.
  reg.type<GameApplication>("GameApplication");
  reg.type<TrackingManager>("TrackingManager");
  reg.type<DeviceInfo>("DeviceInfo").field("AdvertisingID", &DeviceInfo::AdvertisingID).field("UserID", &DeviceInfo::UserID);
  reg.type<CrossPromo>("CrossPromo");
  // The strings are independent of the C++ members: renaming Close in C++ leaves "Close" as its
  // registered name.
  reg.type<AdOverlay>("AdOverlay")
      .field("closeAfter", &AdOverlay::closeAfter)
      .field("closeButton", &AdOverlay::closeButton)
      .field("countdown", &AdOverlay::countdown)
      .op("Close", &AdOverlay::Close)
      .op("Watch", &AdOverlay::Watch);
  reg.type<RewardedReadyButton>("RewardedReadyButton");
  reg.type<CrossPromoButton>("CrossPromoButton")
      .field("picture", &CrossPromoButton::picture)
      .field("title", &CrossPromoButton::title)
      .field("link", &CrossPromoButton::link)
      .op("OnClick", &CrossPromoButton::OnClick);
}

}  // namespace game
