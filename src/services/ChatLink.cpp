/*
 * Looks for the chat link in the application's config, then in the settings file, and opens it; a
 * settings problem is logged and nothing is opened.
 */
#include "services/ChatLink.h"

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/device/AppServices.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

std::string chatLink(engine::World& w, std::string* problem) {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(w); app && !app->config().chatLink.empty())
    return app->config().chatLink;
  auto* assets = w.service<engine::AssetStore>();
  if (!assets) return "";
  constexpr const char* kFile = "services/settings.json";
  const nlohmann::json* j = assets->json(kFile);
  std::string why;
  // The first failing check names the problem. The object test must precede find(), and the text
  // test must precede value(), which throws on a key of another type. A missing key is no problem
  // and gives an empty link.
  if (!j) why = assets->lastError();
  else if (!j->is_object()) why = assets->pathOf(kFile) + ": not a JSON object";
  else if (const auto it = j->find("chatLink"); it != j->end() && !it->is_string())
    why = assets->pathOf(kFile) + ": \"chatLink\" is a text (an https: link), not " + it->type_name() + " " +
          it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 80);
  else return j->value("chatLink", "");
  if (problem) *problem = why;
  return "";
}

void openChatLink(engine::World& w) {
  std::string problem;
  const std::string link = chatLink(w, &problem);
  if (!problem.empty()) {
    w.log().error("chat link: " + problem);
    return;
  }
  if (auto* app = w.service<engine::AppServices>()) app->openURL(link);
}

}  // namespace game
