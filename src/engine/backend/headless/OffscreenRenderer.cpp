/*
 * Renders the world into a surface in memory and hands the result out as a PNG file or as a
 * Picture. Construction stops at the first failure, leaving renderer_ null and the reason in
 * error_; the drawing and capture methods test that pointer first. Both captures draw a fresh
 * frame before reading the surface.
 */
#include "engine/backend/headless/OffscreenRenderer.h"

#include <SDL2/SDL_image.h>

#include <filesystem>
#include <system_error>

#include "engine/backend/PictureCompare.h"

namespace engine::backend {

OffscreenRenderer::OffscreenRenderer(Runtime& runtime) : runtime_(runtime) {
  const int w = static_cast<int>(runtime.canvas.width), h = static_cast<int>(runtime.canvas.height);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("offscreen: cannot make a ") + std::to_string(w) + "x" + std::to_string(h) +
             " surface: " + SDL_GetError();
    runtime.log.error(error_);
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    error_ = std::string("offscreen: cannot make the software renderer: ") + SDL_GetError();
    runtime.log.error(error_);
    return;
  }
  text_ = std::make_unique<text::TextEngine>(runtime.log);
  renderer_ = std::make_unique<Renderer>(sdl_, *text_, runtime.log);
}

// The surface is freed last because the software renderer draws into its memory.
OffscreenRenderer::~OffscreenRenderer() {
  renderer_.reset();  // its textures and the text engine's go before the SDL renderer
  text_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::drawFrame() {
  if (!renderer_ || !runtime_.world) return;
  renderer_->draw(*runtime_.world, runtime_.canvas);
  // SDL may queue draw commands; without the flush the surface could still lack part of the frame
  // when its pixels are read.
  if (SDL_RenderFlush(sdl_) != 0) runtime_.log.error(std::string("offscreen: SDL_RenderFlush failed: ") + SDL_GetError());
}

bool OffscreenRenderer::screenshot(const std::string& pngPath, std::string& error) {
  if (!renderer_) {
    error = error_;
    return false;
  }
  drawFrame();
  const std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
  std::error_code ec;
  // A failure to make the folder is not reported here; saving the PNG then fails and gives the
  // reason.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (IMG_SavePNG(surface_, pngPath.c_str()) != 0) {
    error = "cannot write " + pngPath + ": " + IMG_GetError();
    return false;
  }
  return true;
}

bool OffscreenRenderer::grab(Picture& out, std::string& error) {
  if (!renderer_) {
    error = error_;
    return false;
  }
  drawFrame();
  out = pictureOf(*surface_);
  return true;
}

}  // namespace engine::backend
