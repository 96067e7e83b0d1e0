#include "engine/core/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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
  // The folder is the game's own: one made before the game kept its folders private is narrowed.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
    ::chmod(dir.c_str(), st.st_mode & 0700);
  return dir.string();
}

void makePrivateFolders(const fs::path& dir) {
  fs::path sofar;
  for (const fs::path& part : dir) {
    sofar /= part;
    ::mkdir(sofar.c_str(), 0700);  // EEXIST for the folders already there
  }
}

}  // namespace engine
