#pragma once
// The game's folders in the user's home, by the XDG base directory rules.
#include <string>

namespace engine {

// $VARIABLE/sayitright when the variable holds an absolute path, else ~/belowHome/sayitright
// (HOME, or the password entry's home); makes the folder. A failure to make it shows when a file
// in it is opened.
std::string userFolder(const char* variable, const char* belowHome);

}  // namespace engine
