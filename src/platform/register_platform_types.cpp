/*
 * Ties the platform components to the names the registry knows them by, and exposes the toast's
 * fields and some operations by name; changing a string changes that lookup name.
 */
#include "engine/core/Registry.h"
#include "platform/Analytics.h"
#include "platform/PlatformSdks.h"
#include "platform/ToastView.h"

namespace game {

void register_platform_types(engine::Registry& reg) {
  reg.type<Analytics>("Analytics").op("OnApplicationPause", &Analytics::OnApplicationPause);
  reg.type<PlatformSdks>("PlatformSdks");
  reg.type<ToastView>("ToastView")
      .field("label", &ToastView::label)
      .field("duration", &ToastView::duration)
      .op("Show", &ToastView::Show);
}

}  // namespace game
