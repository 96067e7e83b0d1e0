#pragma once
// The draw pass without a display: SDL's software renderer on a canvas-sized surface. Needs no
// video driver. screenshot() draws the runtime's current world and writes exactly the logical
// frame (canvas width x height) as a PNG.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/backend/FrameCapture.h"
#include "engine/backend/Renderer.h"
#include "engine/text/TextEngine.h"

namespace engine::backend {

class OffscreenRenderer : public FrameCapture {
 public:
  // Check ok() (and error()) before use: a surface or renderer SDL cannot make is reported.
  explicit OffscreenRenderer(Runtime& runtime);
  ~OffscreenRenderer() override;
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  // Draws the current world into the surface.
  void drawFrame();
  // drawFrame(), then the PNG. False with the reason (SDL's words included).
  bool screenshot(const std::string& pngPath, std::string& error);
  bool capture(const std::string& path, std::string& error) override { return screenshot(path, error); }
  // drawFrame(), then its pixels.
  bool grab(Picture& out, std::string& error) override;

  // The frame as last drawn (ARGB8888, canvas size).
  SDL_Surface* surface() const { return surface_; }
  Renderer& renderer() { return *renderer_; }
  text::TextEngine& textEngine() { return *text_; }

 private:
  Runtime& runtime_;
  std::string error_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<text::TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine::backend
