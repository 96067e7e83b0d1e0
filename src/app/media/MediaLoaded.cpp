// The game's media table: loaded from its module at the first window or screenshot, so a
// headless run pays for SDL and its codecs, fonts and image libraries only when it draws.
#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "app/Media.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModule = "sayitright-media.so";

// Beside the binary (the build tree), else where the package puts it from /usr/games.
std::vector<fs::path> moduleCandidates() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  return {bin / kModule, (bin / ".." / "lib" / "games" / "sayitright" / kModule).lexically_normal()};
}

struct Loaded {
  const engine::backend::Media* table = nullptr;
  std::string error;
};

Loaded load() {
  std::string tried;
  for (const fs::path& path : moduleCandidates()) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    // Kept loaded to the end: SDL's own exit handlers live in it.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return {nullptr, "cannot load " + path.string() + ": " + dlerror()};
    auto entry = reinterpret_cast<const engine::backend::Media* (*)()>(dlsym(handle, "sir_media"));
    if (!entry) return {nullptr, path.string() + " has no media table: " + dlerror()};
    return {entry(), ""};
  }
  return {nullptr, "the media module is missing (looked for " + tried + ")"};
}

}  // namespace

const engine::backend::Media* media(std::string& error) {
  // Loaded once per process, as the libraries it maps are.
  static const Loaded loaded = load();
  if (!loaded.table) error = loaded.error;
  return loaded.table;
}

}  // namespace app
