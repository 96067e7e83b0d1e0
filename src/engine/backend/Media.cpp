/*
 * Gathers the window, screenshot, clipboard, message and picture functions into one constant
 * table, which sir_media hands out by address.
 */
#include "engine/backend/Media.h"

#include <SDL2/SDL.h>

#include "engine/backend/headless/OffscreenRenderer.h"

namespace engine::backend {

namespace {

// The renderer reports failure through ok() after construction, so its error is copied out before
// it is destroyed.
std::unique_ptr<FrameCapture> offscreen(Runtime& runtime, std::string& error) {
  auto renderer = std::make_unique<OffscreenRenderer>(runtime);
  if (renderer->ok()) return renderer;
  error = renderer->error();
  return nullptr;
}

void setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void showMessage(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

// Entries are matched to Media's members by position, so both lists must keep the same order.
constexpr Media kMedia{&displayNamed,  &reportNoWindow, &runDesktop,  &runShowingFrames,
                       &offscreen,     &setClipboard,   &showMessage, &loadPicture,
                       &savePicture,   &shrinkPicture,  &comparePictures};

}  // namespace

}  // namespace engine::backend

extern "C" const engine::backend::Media* sir_media() { return &engine::backend::kMedia; }
