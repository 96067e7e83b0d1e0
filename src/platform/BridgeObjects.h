#pragma once
// The platform's bridge objects for the publisher services: one ads wrapper (BrindleWrapperApp
// over this build's SDKs) and one native-services object, chosen by platform in one place.
namespace engine {
class World;
}

namespace game {

class BrindleNativeBase;
class PlatformSdks;

// Makes both objects and hands them to GameApplication (SetWrapper, then SetNative). The boot
// component calls it when it is created; the services call it themselves when a run starts past
// the boot scene. Once the services hold a wrapper it does nothing: the objects are never replaced.
void registerBridgeObjects(engine::World& w);

}  // namespace game
