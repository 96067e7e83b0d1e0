#include "engine/core/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace fs = std::filesystem;

std::string userFolder(const char* variable, const char* belowHome) {
  fs::path base;
  const char* xdg = std::getenv(variable);
  if (xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : ".";
    }
    base = fs::path(home) / belowHome;
  }
  const fs::path dir = base / "sayitright";
  makePrivateFolders(dir);
  return dir.string();
}

void makePrivateFolders(const fs::path& dir) {
  fs::path sofar;
  for (const fs::path& part : dir) {
    sofar /= part;
    ::mkdir(sofar.c_str(), 0700);
  }
}

}  // namespace engine
