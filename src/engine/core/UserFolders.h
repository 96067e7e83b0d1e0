#pragma once
// The game's folders in the user's home, by the XDG base directory rules. They hold the player's
// advertising ids and play history, so they are the owner's only (0700).
#include <filesystem>
#include <string>

namespace engine {

// $VARIABLE/sayitright when the variable holds an absolute path, else ~/belowHome/sayitright
// (HOME, or the password entry's home); makes the folder, and narrows it to 0700 when it is
// wider. A failure to make it shows when a file in it is opened.
std::string userFolder(const char* variable, const char* belowHome);

// Makes each missing folder of `dir` 0700; folders that exist are left as they are.
void makePrivateFolders(const std::filesystem::path& dir);

}  // namespace engine
