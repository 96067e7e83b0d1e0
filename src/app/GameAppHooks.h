#pragma once
// What the game adds to the app: its publisher services in every new world, with the platform's
// bridge installed into them, pause and resume passed on to them, and the driver's `ads`,
// `services` and `social` commands.
#include <functional>
#include <string>

namespace app {
class App;
class Driver;
}  // namespace app

namespace game {

// Before App::init: every world the app makes (also after a restart) gets the services, with
// data/services/services.json merged with the --services file and the platform's bridge
// (registerBridgeObjects) installed, before its first scene; the
// app's pause and resume reach GameApplication::OnApplicationPause. A level scene that a start
// opens by name (--scene Level20) moves the level sequence to that level first, and is refused
// (a bad command line) when the sequence holds no level in it. setClipboardText: the
// window's clipboard (the desktop passes SDL's); without one a copy stays in memory.
void installServices(app::App& app, std::function<void(const std::string&)> setClipboardText = nullptr);

// The driver's game commands:
//   ads rewarded ready|unready      ads rewarded earn|decline     ads interstitial ready|unready
//   ads impression UNIT JSON        ads units
//   services loaded now|never       services level INDEX
//   social init ok|fail|pending
void addDriverCommands(app::Driver& driver);

}  // namespace game
