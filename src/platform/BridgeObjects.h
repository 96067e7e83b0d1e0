#pragma once
// The platform's bridge objects for the publisher services: one ads wrapper (BrindleWrapperApp
// over this build's SDKs) and one native-services object, chosen by platform in one place.
namespace engine {
class World;
}

namespace game {

class BrindleNativeBase;
class PlatformSdks;

// Makes both objects and hands them to GameApplication (SetWrapper, then SetNative): the bridge
// the app installs into the services, which run it when the boot is created or, in a run that
// starts past the boot scene, at their first frame. Once the services hold a wrapper it does
// nothing: the objects are never replaced.
void registerBridgeObjects(engine::World& w);

// The services with this platform's bridge installed, as the app makes them before the first
// scene: ensureServices(w, registerBridgeObjects). For worlds made without the app (tests, fuzzers).
void ensureServices(engine::World& w);

}  // namespace game
