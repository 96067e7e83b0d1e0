#pragma once
// Golden pictures as PNG files: read, written (its folder made), and a surface's pixels.
#include <string>

#include "engine/core/Picture.h"

struct SDL_Surface;

namespace engine::backend {

// The pixels of a surface in SDL_PIXELFORMAT_ARGB8888 (rows copied without their padding).
Picture pictureOf(const SDL_Surface& argb8888);

bool loadPicture(const std::string& path, Picture& out, std::string& error);
// Makes the file's folder; false with the reason.
bool savePicture(const std::string& path, const Picture& picture, std::string& error);

}  // namespace engine::backend
