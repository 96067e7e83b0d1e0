/*
 * Gives each new world its services settings: the data file's keys, with those of the services
 * config laid over them.
 */
#include "app/App.h"
#include "engine/data/Assets.h"

namespace app {

void installGameServices(App& app) {
  app.onNewWorld([](App& a) {
    engine::World& w = a.world();
    game::ServicesSettings& s = a.servicesSettings_;
    const nlohmann::json* base = a.runtime().assets.json("services/services.json");
    if (!base) a.runtime().log.error("services: " + a.runtime().assets.lastError() + "; using defaults");
    s.settings = base && base->is_object() ? *base : nlohmann::json::object();
    s.sourceFile = a.runtime().assets.pathOf("services/services.json");
    if (a.servicesConfig().is_object()) {
      // A key replaces the whole value under it: {"a":{"x":1}} over {"a":{"y":2}} leaves just x.
      for (auto it = a.servicesConfig().begin(); it != a.servicesConfig().end(); ++it) s.settings[it.key()] = it.value();
      s.sourceFile = a.options().servicesFile;
    }
    s.interactiveAds = !a.options().headless;
    // The world gets a pointer to the app's own settings, not a copy.
    w.setService<game::ServicesSettings>(&s);
    game::ensureServices(w);
  });
}

}  // namespace app
