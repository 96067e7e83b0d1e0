#pragma once
// Golden pictures compared: a frame shrunk to the size goldens are kept at, and a per-pixel
// comparison that draws where two pictures differ. Plain pixels; reading and writing the PNG
// files is the presentation layer's (engine/backend/PictureFiles.h).
#include <vector>

#include "engine/core/Picture.h"

namespace engine {

// A box in a picture's own pixels (parts outside the picture are dropped).
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// Each factor x factor block averaged into one pixel (a ragged edge dropped).
Picture shrinkPicture(const Picture& picture, int factor);

struct PictureDiff {
  long long differing = 0;  // pixels outside the ignored boxes past the tolerance
  int largest = 0;          // the largest channel difference among them
  // The golden greyed and dimmed, differing pixels red, ignored boxes blue.
  Picture marked;
};

// Both pictures must have one size. A pixel differs when one of its four channels differs by
// more than `tolerance` (0-255).
PictureDiff comparePictures(const Picture& actual, const Picture& golden, int tolerance, const std::vector<PixelBox>& ignored);

}  // namespace engine
