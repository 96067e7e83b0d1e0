#pragma once
// Golden pictures: PNG files in and out, a frame shrunk to the size goldens are kept at, and a
// per-pixel comparison that draws where two pictures differ.
#include <string>
#include <vector>

#include "engine/backend/Picture.h"

struct SDL_Surface;

namespace engine::backend {

// The pixels of a surface in SDL_PIXELFORMAT_ARGB8888 (rows copied without their padding).
Picture pictureOf(const SDL_Surface& argb8888);

// A box in a picture's own pixels (parts outside the picture are dropped).
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

bool loadPicture(const std::string& path, Picture& out, std::string& error);
// Makes the file's folder; false with the reason.
bool savePicture(const std::string& path, const Picture& picture, std::string& error);

// Each factor x factor block averaged into one pixel (a ragged edge dropped).
Picture shrinkPicture(const Picture& picture, int factor);

struct PictureDiff {
  long long differing = 0;  // pixels outside the ignored boxes past the tolerance
  int largest = 0;          // the largest channel difference among them
  // The golden greyed and dimmed, differing pixels red (brighter the larger), ignored boxes blue.
  Picture marked;
};

// Both pictures must have one size. A pixel differs when one of its four channels differs by
// more than `tolerance` (0-255).
PictureDiff comparePictures(const Picture& actual, const Picture& golden, int tolerance, const std::vector<PixelBox>& ignored);

}  // namespace engine::backend
