#pragma once
// The game's folders in the user's home, by the XDG base directory rules.
#include <filesystem>
#include <string>

namespace engine {

// $VARIABLE/sayitright when the variable holds an absolute path, else ~/belowHome/sayitright
// (HOME, or the password entry's home); makes the folder, 0700. A failure to make it shows when a file
// in it is opened.
std::string userFolder(const char* variable, const char* belowHome);

// Makes each missing folder on the way 0700 (the files in them hold advertising ids); a failure
// shows when a file in it is opened.
void makePrivateFolders(const std::filesystem::path& dir);

}  // namespace engine
