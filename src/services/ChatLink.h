#pragma once
// The players' chat invitation, shown from the settings and from the result panels.
#include <string>

namespace engine {
class World;
}

namespace game {

// The chat link (https only): the services' configuration "chatLink", else
// data/services/settings.json "chatLink". "" when there is none; when the settings file is
// unreadable or its "chatLink" is not a text, also "" and `problem` says so, naming the file.
std::string chatLink(engine::World& w, std::string* problem = nullptr);
// Opens the chat link in the system browser, or logs why there is none to open.
void openChatLink(engine::World& w);

}  // namespace game
