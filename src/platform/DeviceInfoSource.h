#pragma once
// What the impression forwarder reads about this device and app. The game wires in the
// publisher services' DeviceInfo (ids), their time stamp and the app's package identifier.
#include <cstdint>
#include <string>

namespace game {

class DeviceInfoSource {
 public:
  virtual ~DeviceInfoSource() = default;
  virtual std::string advertisingId() const = 0;
  // The publisher SDK's own id of this device.
  virtual std::string userId() const = 0;
  virtual std::int64_t timeStamp() const = 0;
  // The app's package identifier.
  virtual std::string bundleId() const = 0;
};

}  // namespace game
