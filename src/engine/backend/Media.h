#pragma once
// What the app asks of SDL (the window, the offscreen renderer, the clipboard, a message box) as
// one table. The game's binary loads it from its media module when it first needs a window or
// a screenshot, so a headless run that takes none maps none of SDL's libraries; tests and
// benchmarks link it in.
#include <functional>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/backend/FrameCapture.h"
#include "engine/backend/PictureCompare.h"
#include "engine/backend/sdl/DesktopWindow.h"

namespace engine::backend {

struct Media {
  bool (*displayNamed)(std::string& why);
  void (*reportNoWindow)(const std::string& why);
  int (*runDesktop)(Runtime& runtime, const DesktopOptions& options, std::function<void()> afterFrame);
  int (*runShowingFrames)(Runtime& runtime, const DesktopOptions& options, const std::function<int(const ShowFrame&)>& run);
  // The offscreen renderer of the runtime's world; null, with the reason, when SDL cannot make it.
  std::unique_ptr<FrameCapture> (*offscreen)(Runtime& runtime, std::string& error);
  void (*setClipboard)(const std::string& text);
  void (*showMessage)(const std::string& title, const std::string& text);
  // Golden pictures (PictureCompare.h): PNG in and out through SDL_image, shrinking, comparing.
  bool (*loadPicture)(const std::string& path, Picture& out, std::string& error);
  bool (*savePicture)(const std::string& path, const Picture& picture, std::string& error);
  Picture (*shrinkPicture)(const Picture& picture, int factor);
  PictureDiff (*comparePictures)(const Picture& actual, const Picture& golden, int tolerance,
                                 const std::vector<PixelBox>& ignored);
};

}  // namespace engine::backend

// The module's entry point, by a C name so that the loader finds it.
extern "C" const engine::backend::Media* sir_media();
