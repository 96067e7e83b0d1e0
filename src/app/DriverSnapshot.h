#pragma once
// `expect screenshot FILE [TOLERANCE] [ignore REGION]...`: the current frame against a golden
// picture kept at a quarter of the canvas size (small files; a pixel's blur of rendering
// across machines averages out). On a mismatch FILE.actual.png and FILE.diff.png are written
// beside it; with --update-snapshots the frame becomes the golden.
#include <vector>

#include "app/DriverScript.h"

namespace app {

class Driver;

// How many canvas pixels, along each side, make one pixel of a golden picture.
constexpr int kGoldenScale = 4;
// The largest channel difference (0-255) a golden pixel may show by default.
constexpr int kGoldenTolerance = 8;

// tokens: "screenshot" and what follows it on the expect line.
void expectScreenshot(Driver& driver, const ScriptLine& line, const std::vector<Token>& tokens);

}  // namespace app
