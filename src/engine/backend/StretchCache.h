#pragma once
// Pictures drawn at another size than their texture's, stretched once instead of every frame.
// The software renderer stretches a blended copy into a scratch surface and blends that, a GPU
// filters every pixel of it (on the CPU, where WebGL has no GPU: a browser's software WebGL);
// a texture drawn at the same pixel size two draws running (a zoomed camera holding still) gets
// its stretched copy made once, and later draws blend that at 1:1. A size seen in only one draw
// (a picture growing or breathing) is left to SDL. Entries not drawn in the last draw are let go,
// so what is kept is at most one frame's stretched pictures.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace engine::backend {

class StretchCache {
 public:
  explicit StretchCache(SDL_Renderer* renderer);
  ~StretchCache();
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;

  // What to draw instead of `source` at w x h device pixels in draw number `draw`: its
  // stretched copy, or `source` itself while the size is new (or the copy cannot be made).
  SDL_Texture* at(SDL_Texture* source, int w, int h, std::uint64_t draw);
  // Lets go of the copies not drawn in `draw`.
  void endDraw(std::uint64_t draw);
  // Every copy goes (a source texture was destroyed, so a pointer may come back as another).
  void clear();

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SDL_Texture* source;
    int w, h;
    SDL_Texture* stretched;  // nullptr until the size was drawn twice running
    std::uint64_t lastDraw;
  };
  SDL_Texture* make(SDL_Texture* source, int w, int h);

  SDL_Renderer* renderer_;
  std::vector<Entry> entries_;  // a frame's worth: searched in order, no allocation once grown
};

}  // namespace engine::backend
