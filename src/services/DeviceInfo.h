#pragma once
// The device's advertising id and the services' own user id (made once, kept in the store's
// database beside the level position).
#include <string>

#include "engine/core/Component.h"

namespace game {

class DeviceInfo : public engine::Component {
 public:
  std::string AdvertisingID;
  std::string UserID;
  void Created() override;
};

}  // namespace game
