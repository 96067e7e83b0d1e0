#include "engine/backend/web/BrowserPage.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>

#include "engine/backend/Letterbox.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/CanvasRenderer.h"
#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/PointerInput.h"

namespace engine::backend {

namespace {

constexpr double kMaxCatchUp = 0.1;  // seconds of real time spent per browser frame at most
const char* const kCanvas = "#canvas";

const char* keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return "back";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "enter";
    case SDLK_SPACE: return "space";
    case SDLK_1: case SDLK_KP_1: return "1";
    case SDLK_2: case SDLK_KP_2: return "2";
    case SDLK_m: return "m";
    default: return nullptr;
  }
}

class PageSession {
 public:
  PageSession(Runtime& rt, PageOptions o) : rt_(rt), opt_(std::move(o)) {}
  bool open(std::string& error);
  void frame();

 private:
  World& world() { return *rt_.world; }
  void handle(const SDL_Event& e);
  void fitToPage();
  void setHidden(bool hidden);
  void openAudioOnce();
  void noteWorld();
  static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self);

  Runtime& rt_;
  PageOptions opt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<text::TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  PointerInput pointer_;
  const World* seenWorld_ = nullptr;
  std::int64_t seenFrame_ = 0;
  bool audioTried_ = false;
  bool hidden_ = false;
  int cssW_ = 0, cssH_ = 0;
  double ratio_ = 0;
  double last_ = 0;
  double pending_ = 0;
};

bool PageSession::open(std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL_Init: ") + SDL_GetError();
    return false;
  }
  // The 2D renderer tests no depth: without a depth buffer the browser has one buffer less to
  // keep and clear every frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  window_ = SDL_CreateWindow("Say It Right", 0, 0, 360, 640, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return false;
  }
  sdl_ = createCanvasRenderer(window_, SDL_RENDERER_ACCELERATED, true, rt_.canvas, error);
  if (!sdl_) return false;
  text_ = std::make_unique<text::TextEngine>(rt_.log);
  renderer_ = std::make_unique<Renderer>(sdl_, *text_, rt_.log);
  emscripten_set_visibilitychange_callback(this, false, &PageSession::onVisibility);
  // A link opens in a new tab of the player's browser.
  if (!rt_.app.openURLHandler)
    rt_.app.openURLHandler = [](const std::string& url) {
      EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    };
  fitToPage();
  last_ = emscripten_get_now() / 1000.0;
  noteWorld();
  return true;
}

// The canvas element fills the page (the page's style); its drawing buffer follows its size in
// device pixels, so the picture is sharp on a dense screen.
void PageSession::fitToPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int cw = std::max(1, static_cast<int>(w)), ch = std::max(1, static_cast<int>(h));
  if (cw == cssW_ && ch == cssH_ && ratio == ratio_) return;
  cssW_ = cw;
  cssH_ = ch;
  ratio_ = ratio;
  SDL_SetWindowSize(window_, cw, ch);
  emscripten_set_canvas_element_size(kCanvas, static_cast<int>(cw * ratio), static_cast<int>(ch * ratio));
  emscripten_set_element_css_size(kCanvas, w, h);
}

EM_BOOL PageSession::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<PageSession*>(self)->setHidden(e->hidden != 0);
  return EM_TRUE;
}

// Hidden, the game is away: the pause is delivered with one more frame, and no game time passes
// until the page shows again (browsers stop a hidden page's frames too, but not always at once).
void PageSession::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (audio_) audio_->pauseAll(hidden);
  if (opt_.onApp) opt_.onApp(hidden ? "pause" : "resume");
  if (hidden) {
    noteWorld();
    world().frame();
  }
  last_ = emscripten_get_now() / 1000.0;
  pending_ = 0;
}

// A gesture has happened: the browser lets the page start its audio now.
void PageSession::openAudioOnce() {
  if (audioTried_) return;
  audioTried_ = true;
  std::string whyNone;
  audio_ = openAudioDevice(rt_.log, &whyNone);
  if (!whyNone.empty()) rt_.log.info("audio: " + whyNone + "; playing silently");
  rt_.setAudioDevice(audio_.get());
}

// A restart gives a new world: a press held in the old one means nothing there.
void PageSession::noteWorld() {
  const World* w = rt_.world.get();
  if (w != seenWorld_ || w->frameIndex() < seenFrame_) pointer_.forget();
  seenWorld_ = w;
  seenFrame_ = w->frameIndex();
}

void PageSession::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      openAudioOnce();
      if (e.button.button == SDL_BUTTON_LEFT) pointer_.down(world(), rt_.canvas, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) pointer_.up(world(), rt_.canvas, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION: pointer_.move(world(), rt_.canvas, e.motion.x, e.motion.y); break;
    case SDL_KEYDOWN:
      openAudioOnce();
      if (e.key.repeat) break;
      if (const char* k = keyName(e.key.keysym.sym); k && opt_.onKey) opt_.onKey(k);
      break;
    default: break;
  }
}

void PageSession::frame() {
  if (hidden_) return;
  fitToPage();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    noteWorld();
    handle(e);
  }
  const double now = emscripten_get_now() / 1000.0;
  pending_ += std::min(now - last_, kMaxCatchUp);
  last_ = now;
  while (pending_ + 1e-9 >= world().step()) {
    pending_ -= world().step();
    noteWorld();
    world().frame();
  }
  noteWorld();
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(sdl_, &ow, &oh) == 0)
    renderer_->setPixelScale(letterbox(ow, oh, rt_.canvas.width, rt_.canvas.height).scale);
  renderer_->draw(world(), rt_.canvas);
  SDL_RenderPresent(sdl_);
  if (opt_.afterFrame) opt_.afterFrame();
}

void runFrame(void* session) { static_cast<PageSession*>(session)->frame(); }

}  // namespace

bool runInPage(Runtime& runtime, PageOptions options, std::string& error) {
  // The page owns the session from here: the browser calls it every frame until the tab closes.
  auto session = std::make_unique<PageSession>(runtime, std::move(options));
  if (!session->open(error)) return false;
  emscripten_set_main_loop_arg(&runFrame, session.release(), 0, false);
  return true;
}

}  // namespace engine::backend
