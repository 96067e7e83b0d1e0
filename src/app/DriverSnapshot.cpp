/*
 * Checks the current frame against a golden picture, or rewrites the golden when snapshots are
 * being updated. expectScreenshot reads the whole line first, ignore regions included, then grabs
 * the frame, shrinks it by kGoldenScale and compares in golden pixels. The grab must come before
 * the first use of pictures(). Bad arguments, a failed grab and a picture that cannot be read or
 * written throw ScriptError, while a frame that differs is reported through d.failed.
 */
#include "app/DriverSnapshot.h"

#include <cmath>
#include <filesystem>
#include <regex>

#include "app/App.h"
#include "app/Driver.h"
#include "app/DriverAddress.h"
#include "app/FrameCapture.h"
#include "app/Media.h"
#include "engine/backend/PictureCompare.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

namespace app {

namespace {

using engine::backend::PixelBox;

constexpr const char* kUsage = "expect screenshot FILE.png [TOLERANCE] [ignore ADDR|X,Y,W,H]...";

// A box on the canvas (an object's rect, or X,Y,W,H in canvas pixels) in golden pixels, grown
// to whole pixels so that nothing of it is left compared.
PixelBox ignoredBox(Driver& d, const Token& region) {
  // Width and height take no minus sign, and at most six digits keep the sums below exact in a
  // float. Text that does not fit, such as 10,20,-5,8, is taken as an object address instead.
  static const std::regex numbers(R"((-?\d{1,6}),(-?\d{1,6}),(\d{1,6}),(\d{1,6}))");
  std::smatch m;
  float x = 0, y = 0, w = 0, h = 0;
  if (std::regex_match(region.text, m, numbers)) {
    x = std::stof(m[1]), y = std::stof(m[2]), w = std::stof(m[3]), h = std::stof(m[4]);
  } else {
    engine::Object& o = resolveAddress(d.world(), region.text);
    const auto* canvas = d.world().service<engine::Canvas>();
    const engine::WorldRect r = engine::computeRect(o, canvas ? *canvas : engine::Canvas{});
    // A rect with a negative extent is turned round, so x 20 with w -8 becomes x 12 with w 8 and
    // the rounding below still grows it outwards.
    x = std::min(r.x, r.x + r.w), y = std::min(r.y, r.y + r.h), w = std::fabs(r.w), h = std::fabs(r.h);
  }
  // The near edge rounds down and the far edge up: x 10 with w 5 spans 2.5 to 3.75, so golden
  // pixels 2 and 3 are ignored.
  const int x0 = static_cast<int>(std::floor(x / kGoldenScale)), y0 = static_cast<int>(std::floor(y / kGoldenScale));
  const int x1 = static_cast<int>(std::ceil((x + w) / kGoldenScale)), y1 = static_cast<int>(std::ceil((y + h) / kGoldenScale));
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string sizeText(const engine::Picture& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

// The picture functions come with the renderer, from the media module the frame grab loaded.
const engine::backend::Media& pictures() {
  std::string error;
  const engine::backend::Media* m = media(error);
  if (!m) throw ScriptError("expect screenshot: " + error);
  return *m;
}

// The path is noted after the write has succeeded, so a failed write leaves no note.
void save(Driver& d, const std::string& path, const engine::Picture& picture) {
  std::string error;
  if (!pictures().savePicture(path, picture, error)) throw ScriptError("expect screenshot: " + error);
  d.notePicture(path);
}

}  // namespace

void expectScreenshot(Driver& d, const ScriptLine& line, const std::vector<Token>& t) {
  if (t.size() < 2) throw ScriptError(std::string("expected ") + kUsage);
  const std::string path = t[1].word();
  if (path.size() < 5 || path.substr(path.size() - 4) != ".png" || visible(path) != path)
    throw ScriptError("expect screenshot: the golden is a .png file name without control characters, got " + echo(path));
  std::size_t i = 2;
  int tolerance = kGoldenTolerance;
  // The token after the file name is the tolerance unless it is the word ignore; i++ then leaves i
  // at the first ignore.
  if (i < t.size() && t[i].text != "ignore") tolerance = static_cast<int>(parseInteger(t[i++], "expect screenshot: TOLERANCE", 0, 255));
  std::vector<PixelBox> ignored;
  for (; i < t.size(); i += 2) {
    // Regions come in pairs, so an ignore at the end of the line is refused before t[i + 1] is
    // read.
    if (t[i].text != "ignore" || i + 1 == t.size()) throw ScriptError(std::string("expected ") + kUsage + ", got " + echo(t[i].text));
    ignored.push_back(ignoredBox(d, t[i + 1]));
  }
  FrameCapture* capture = d.app().frameCapture();
  if (!capture) throw ScriptError("expect screenshot: this build has no frame capture (no renderer is linked in)");
  d.world();
  engine::Picture frame;
  std::string error;
  if (!capture->grab(frame, error)) throw ScriptError("expect screenshot: " + error);
  const engine::Picture actual = pictures().shrinkPicture(frame, kGoldenScale);

  // shots/menu.png gives shots/menu.actual.png and shots/menu.diff.png.
  const std::string stem = path.substr(0, path.size() - 4);
  const std::string actualPath = stem + ".actual.png", diffPath = stem + ".diff.png";
  std::error_code ec;
  // Pictures of an earlier mismatch would tell of a fault that is gone.
  std::filesystem::remove(actualPath, ec);
  std::filesystem::remove(diffPath, ec);
  // Updating writes the golden without a comparison, so the tolerance and the regions are checked
  // for form but have no effect.
  if (d.options().updateSnapshots) {
    save(d, path, actual);
    d.print("snapshot " + path + " written");
    return d.passed(line);
  }
  if (!std::filesystem::exists(path)) {
    save(d, actualPath, actual);
    d.failed(line, "got " + actualPath + ", want the golden " + path +
                       ", which does not exist (run with --update-snapshots to make it)");
  }
  engine::Picture golden;
  // A golden that does not read is a broken input, not a changed frame.
  if (!pictures().loadPicture(path, golden, error)) throw ScriptError("expect screenshot: " + error);
  // A different size gets the actual picture but no diff picture.
  if (golden.width != actual.width || golden.height != actual.height) {
    save(d, actualPath, actual);
    d.failed(line, "got a " + sizeText(actual) + " picture, want " + sizeText(golden) + " as " + path + " (see " + actualPath + ")");
  }
  const engine::backend::PictureDiff diff = pictures().comparePictures(actual, golden, tolerance, ignored);
  if (diff.differing == 0) return d.passed(line);
  save(d, actualPath, actual);
  save(d, diffPath, diff.marked);
  d.failed(line, "got " + std::to_string(diff.differing) + " pixels differing by up to " + std::to_string(diff.largest) +
                     " (tolerance " + std::to_string(tolerance) + "), want none; see " + actualPath + " and " + diffPath);
}

}  // namespace app
