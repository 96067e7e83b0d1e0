#pragma once
// The platform SDKs of one run of the game, kept across scene loads: the simulated mediation,
// attribution, ad-revenue and social SDKs, and what the bridge objects are wired to (the
// services' TrackingManager as impression sink, DeviceInfo with the time stamp and the package
// id as device source, the clipboard and the toast layer).
//
// It exists before any scene needs it: Instance() makes it on first use, so the driver's `social`
// and `ads` controls given before the first frame, the boot's bridge registration and the
// Analytics component all find the same SDKs. A restart makes a new world and so new SDKs, as a
// new process would.
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace game {

class Clipboard;
class ToastSink;
class ImpressionSink;
class DeviceInfoSource;
namespace sim {
class SimulatedMediation;
class SimulatedAttribution;
class SimulatedAdRevenue;
class SimulatedSocial;
}  // namespace sim

class PlatformSdks : public engine::Component {
 public:
  static constexpr const char* kObjectName = "PlatformSdks";
  // The run's instance, made (on a kept object of its own) on first use.
  static PlatformSdks& Instance(engine::World& w);

  sim::SimulatedMediation& mediation();
  sim::SimulatedAttribution& attribution();
  sim::SimulatedAdRevenue& adRevenue();
  sim::SimulatedSocial& social();
  ImpressionSink& impressionSink();
  const DeviceInfoSource& deviceInfo();
  Clipboard& clipboard();
  ToastSink& toasts();
  // What was last copied when no system clipboard is wired in (headless).
  const std::string& clipboardText();

  // Whatever is made over these SDKs holds this, so the SDKs live as long as it does.
  std::shared_ptr<void> lifetime();

 private:
  struct Parts;
  Parts& parts();
  std::shared_ptr<Parts> parts_;
};

}  // namespace game
