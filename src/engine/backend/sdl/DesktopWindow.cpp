#include "engine/backend/sdl/DesktopWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/backend/Letterbox.h"
#include "engine/backend/PointerInput.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/sdl/ControllerRumble.h"
#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/data/DataFile.h"
#include "engine/text/TextEngine.h"

namespace engine::backend {

namespace {

constexpr double kMaxCatchUp = 0.1;  // seconds of real time spent per pass at most
constexpr int kDefaultHeight = 960;
constexpr int kMinVisible = 64;  // of a remembered window that must be on some display

void noWindow(const std::string& why) {
  std::cerr << "sayitright: cannot open a window (" << why << "); run with --headless to play without a display\n";
}

bool displayExpected(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!driver || !*driver) && (!x11 || !*x11) && (!wayland || !*wayland)) {
    why = "no DISPLAY or WAYLAND_DISPLAY";
    return false;
  }
#endif
  (void)why;
  return true;
}

const char* keyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return "back";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "enter";
    case SDLK_SPACE: return "space";
    case SDLK_1: case SDLK_KP_1: return "1";
    case SDLK_2: case SDLK_KP_2: return "2";
    case SDLK_m: return "m";
    case SDLK_F11: return "f11";
    default: return nullptr;
  }
}

bool onSomeDisplay(const WindowPlacement& p) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d;
    if (SDL_GetDisplayBounds(i, &d) != 0) continue;
    const int w = std::min(p.x + p.w, d.x + d.w) - std::max(p.x, d.x);
    const int h = std::min(p.y + p.h, d.y + d.h) - std::max(p.y, d.y);
    if (w >= kMinVisible && h >= kMinVisible) return true;
  }
  return false;
}

// Portrait, as tall as fits the screen up to 960.
WindowPlacement defaultPlacement(const Canvas& canvas) {
  SDL_Rect usable{0, 0, 0, 0};
  int h = kDefaultHeight;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) h = std::min(h, usable.h * 92 / 100);
  const int w = static_cast<int>(h * canvas.width / canvas.height);
  return {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
}

class DesktopSession {
 public:
  DesktopSession(Runtime& rt, const DesktopOptions& o) : rt_(rt), opt_(o) {}
  ~DesktopSession();
  bool open(std::string& error);
  void run(const std::function<void()>& afterFrame);

 private:
  World& world() { return *rt_.world; }
  void handle(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void setPaused(bool paused);
  void noteWorld();
  void updateCursor(float x, float y);
  void toggleFullscreen();
  void rememberPlacement();
  void present();
  void setIcon();

  Runtime& rt_;
  const DesktopOptions& opt_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<text::TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<ControllerRumble> rumble_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
  PointerInput pointer_;
  const World* seenWorld_ = nullptr;
  std::int64_t seenFrame_ = 0;
  std::string placementFile_;
  WindowPlacement windowed_;
  bool running_ = true;
  bool paused_ = false;
  bool minimised_ = false;
  bool setUrlHandler_ = false;
};

// The app icon, rasterised for the title bar and task switcher; without it SDL's default.
void DesktopSession::setIcon() {
  std::string svg, error;
  if (!readDataFile(rt_.assets.pathOf("sprites/app_icon.svg"), svg, error)) {
    rt_.log.error("window icon: " + error);
    return;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  if (!rw) return;
  if (SDL_Surface* icon = IMG_LoadSizedSVG_RW(rw, 128, 128)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  SDL_RWclose(rw);
}

bool DesktopSession::open(std::string& error) {
  placementFile_ = opt_.placementFile.empty() ? defaultWindowPlacementPath() : opt_.placementFile;
  WindowPlacement p = loadWindowPlacement(placementFile_, rt_.log);
  if (!p.valid() || !onSomeDisplay(p)) p = defaultPlacement(rt_.canvas);
  window_ = SDL_CreateWindow(opt_.title.c_str(), p.x, p.y, p.w, p.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  setIcon();
  // Asked for software drawing: the window's own surface need not go through GL either.
  if (opt_.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = opt_.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (opt_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  sdl_ = SDL_CreateRenderer(window_, -1, flags);
  if (!sdl_ && !opt_.softwareRenderer) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
    return false;
  }
  if (SDL_RenderSetLogicalSize(sdl_, static_cast<int>(rt_.canvas.width), static_cast<int>(rt_.canvas.height)) != 0) {
    error = std::string("SDL_RenderSetLogicalSize: ") + SDL_GetError();
    return false;
  }
  text_ = std::make_unique<text::TextEngine>(rt_.log);
  renderer_ = std::make_unique<Renderer>(sdl_, *text_, rt_.log);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  if (opt_.audio) {
    audio_ = openAudioDevice(rt_.log);
    rt_.setAudioDevice(audio_.get());
  }
  rumble_ = std::make_unique<ControllerRumble>();
  rumble_->attach(rt_.haptics);
  if (!rt_.app.openURLHandler) {
    rt_.app.openURLHandler = [this](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) rt_.log.error("open url " + url + ": " + SDL_GetError());
    };
    setUrlHandler_ = true;
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  return true;
}

DesktopSession::~DesktopSession() {
  if (window_) {
    rememberPlacement();
    saveWindowPlacement(placementFile_, windowed_, rt_.log);
  }
  if (setUrlHandler_) rt_.app.openURLHandler = nullptr;
  if (rumble_) rumble_->detach(rt_.haptics);
  rumble_.reset();
  if (audio_) rt_.setAudioDevice(nullptr);
  audio_.reset();
  renderer_.reset();
  text_.reset();
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

void DesktopSession::rememberPlacement() {
  const Uint32 f = SDL_GetWindowFlags(window_);
  if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

// A restart gives a new world: a press held in the old one means nothing there.
void DesktopSession::noteWorld() {
  const World* w = rt_.world.get();
  if (w != seenWorld_ || w->frameIndex() < seenFrame_) pointer_.forget();
  seenWorld_ = w;
  seenFrame_ = w->frameIndex();
}

void DesktopSession::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (audio_) audio_->pauseAll(paused);
  if (opt_.onApp) opt_.onApp(paused ? "pause" : "resume");
}

void DesktopSession::updateCursor(float x, float y) {
  const bool hand = PointerInput::overTappable(world(), rt_.canvas, x, y);
  if (hand == handShown_) return;
  handShown_ = hand;
  if (SDL_Cursor* c = hand ? hand_ : arrow_) SDL_SetCursor(c);
}

void DesktopSession::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) rememberPlacement();
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    rt_.log.error(std::string("fullscreen: ") + SDL_GetError());
}

void DesktopSession::handleWindow(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: setPaused(true); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: if (!minimised_) setPaused(false); break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; setPaused(true); break;
    case SDL_WINDOWEVENT_RESTORED: minimised_ = false; setPaused(false); break;
    case SDL_WINDOWEVENT_MOVED: case SDL_WINDOWEVENT_SIZE_CHANGED: rememberPlacement(); break;
    default: break;
  }
}

void DesktopSession::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT: handleWindow(e.window); break;
    case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
    case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) pointer_.down(world(), rt_.canvas, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) pointer_.up(world(), rt_.canvas, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      pointer_.move(world(), rt_.canvas, e.motion.x, e.motion.y);
      if (e.motion.which != SDL_TOUCH_MOUSEID) updateCursor(e.motion.x, e.motion.y);
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (const char* k = keyName(e.key.keysym.sym)) {
        if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
        if (opt_.onKey) opt_.onKey(k);
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: case SDL_CONTROLLERDEVICEREMOVED: rumble_->handle(e); break;
    default: break;
  }
}

void DesktopSession::present() {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(sdl_, &ow, &oh) == 0)
    renderer_->setPixelScale(letterbox(ow, oh, rt_.canvas.width, rt_.canvas.height).scale);
  renderer_->draw(world(), rt_.canvas);
  SDL_RenderPresent(sdl_);
}

void DesktopSession::run(const std::function<void()>& afterFrame) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double pending = 0;
  noteWorld();
  while (running_) {
    const Uint64 passStart = SDL_GetPerformanceCounter();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      noteWorld();
      handle(e);
    }
    if (!running_ || (opt_.keepRunning && !opt_.keepRunning())) break;

    const Uint64 now = SDL_GetPerformanceCounter();
    pending += std::min(static_cast<double>(now - last) / freq, kMaxCatchUp);
    last = now;
    while (pending + 1e-9 >= world().step()) {
      pending -= world().step();
      noteWorld();
      world().frame();
      if (afterFrame) afterFrame();
    }
    noteWorld();
    if (!minimised_) present();

    const int fps = rt_.app.targetFrameRate() > 0 ? rt_.app.targetFrameRate() : opt_.fps;
    if (fps > 0 || minimised_) {
      const double budget = minimised_ ? 0.05 : 1.0 / fps;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - passStart) / freq;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
}

}  // namespace

int runDesktop(Runtime& runtime, const DesktopOptions& options, std::function<void()> afterFrame) {
  std::string why;
  if (!displayExpected(why)) {
    noWindow(why);
    return 1;
  }
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    noWindow(std::string("SDL_Init: ") + SDL_GetError());
    return 1;
  }
  // Rumble is a nicety: a failing controller subsystem leaves the game playable.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    runtime.log.info(std::string("controllers: ") + SDL_GetError() + "; no rumble");
  int status = 0;
  {
    DesktopSession session(runtime, options);
    std::string error;
    if (session.open(error)) {
      session.run(afterFrame);
    } else {
      noWindow(error);
      status = 1;
    }
  }
  SDL_Quit();
  return status;
}

}  // namespace engine::backend
