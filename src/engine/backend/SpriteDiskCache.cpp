/*
 * Stores each picture as one file: a fixed header, then its raw ARGB pixels. The writer and the
 * reader derive the file name from the same source bytes and size, so a changed SVG leads to
 * another name and simply misses. Reading checks the header before allocating a surface, then
 * checks the pixels against their hash; a failed check gives nullptr. The object holds only its
 * folder, so copies of it work on the same entries.
 */
#include "engine/backend/SpriteDiskCache.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include <unistd.h>

#include "engine/core/UserFolders.h"

namespace engine::backend {

namespace {

constexpr char kMagic[8] = {'S', 'I', 'R', 'P', 'X', '0', '0', '1'};

// Written and read as raw memory, so field order and widths are the file format. A change here
// needs a new kMagic, or old entries would be read with the wrong layout.
struct Header {
  char magic[8];
  std::uint32_t w, h;
  std::uint64_t sourceSize;
  std::uint64_t sourceHash;
  std::uint64_t pixelHash;
};

std::uint64_t hashOf(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

// A view into the surface's own memory, valid only while the surface lives. A 128x128 ARGB surface
// has a pitch of 512 bytes, giving 65536 bytes.
std::string_view pixelsOf(SDL_Surface* s) {
  return {static_cast<const char*>(s->pixels), static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h)};
}

}  // namespace

SDL_Surface* asArgb8888(SDL_Surface* s) {
  // A null surface passes straight through, so a failed load can be wrapped in this call and
  // tested once afterwards.
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return argb;
}

std::string SpriteDiskCache::entryPath(std::string_view source, int w, int h) const {
  char name[64];
  std::snprintf(name, sizeof name, "%016llx-%dx%d.argb", static_cast<unsigned long long>(hashOf(source)), w, h);
  return (std::filesystem::path(folder_) / name).string();
}

SDL_Surface* SpriteDiskCache::read(std::string_view source, int w, int h) const {
  if (!enabled() || w <= 0 || h <= 0) return nullptr;
  std::ifstream in(entryPath(source, w, h), std::ios::binary);
  Header head{};
  if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return nullptr;
  if (std::string_view(head.magic, sizeof head.magic) != std::string_view(kMagic, sizeof kMagic) ||
      head.w != static_cast<std::uint32_t>(w) || head.h != static_cast<std::uint32_t>(h) ||
      head.sourceSize != source.size() || head.sourceHash != hashOf(source))
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  // The view is taken before the pixels are filled; hashing it after the read covers what came
  // from the file.
  const std::string_view pixels = pixelsOf(s);
  // The peek refuses a file with bytes left over after the last pixel.
  const bool whole = in.read(static_cast<char*>(s->pixels), static_cast<std::streamsize>(pixels.size())) &&
                     in.peek() == std::char_traits<char>::eof();
  if (!whole || hashOf(pixels) != head.pixelHash) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool SpriteDiskCache::write(std::string_view source, SDL_Surface* argb) const {
  if (!enabled() || !argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  makePrivateFolders(folder_);
  Header head{};
  std::copy(kMagic, kMagic + sizeof kMagic, head.magic);
  head.w = static_cast<std::uint32_t>(argb->w);
  head.h = static_cast<std::uint32_t>(argb->h);
  head.sourceSize = source.size();
  head.sourceHash = hashOf(source);
  const std::string_view pixels = pixelsOf(argb);
  head.pixelHash = hashOf(pixels);
  const std::string path = entryPath(source, argb->w, argb->h);
  const std::string part = path + "." + std::to_string(::getpid()) + ".part";  // two games at once
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    if (!out.flush()) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, path, ec);
  if (ec) std::filesystem::remove(part, ec);
  return !ec;
}

}  // namespace engine::backend
