#include "engine/backend/sdl/DesktopWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

#include "engine/audio/DeferredAudioDevice.h"
#include "engine/backend/Letterbox.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/SpriteDiskCache.h"
#include "engine/backend/sdl/CanvasRenderer.h"
#include "engine/backend/sdl/ControllerRumble.h"
#include "engine/backend/sdl/EspeakVoice.h"
#include "engine/backend/sdl/MixerAudioDevice.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/core/UserFolders.h"
#include "engine/data/DataFile.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/PointerInput.h"

namespace engine::backend {

namespace {

constexpr double kMaxCatchUp = 0.1;  // seconds of real time spent per pass at most

bool isSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// "DISPLAY=:77", "WAYLAND_DISPLAY=wayland-0", or both joined by " or ".
std::string namedDisplays() {
  std::string s;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"})
    if (isSet(name)) s += (s.empty() ? "" : " or ") + std::string(name) + "=" + std::getenv(name);
  return s;
}

// The video drivers that can show a window for the display the environment names, in SDL's own
// order of preference. Left to itself SDL goes on to its offscreen driver when the display does
// not answer, and the game would run where nobody sees it.
std::string driversForNamedDisplays() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string d = SDL_GetVideoDriver(i);
    if ((d == "x11" && isSet("DISPLAY")) || (d == "wayland" && isSet("WAYLAND_DISPLAY")))
      list += (list.empty() ? "" : ",") + d;
  }
  return list;
}

// ALSA writes eight lines of its own to standard error when it finds no sound card; SDL's error
// says the same in one line, and that is the one the player gets.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
#if defined(__linux__) && !defined(__ANDROID__)
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  // The library SDL plays through; kept open for the run so the handler stays set.
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietAlsa);
#endif
}

// Starts SDL's video on a display a player can see; false with the reason otherwise.
bool startVideo(Runtime& runtime, std::string& why) {
  if (!displayNamed(why)) return false;
  const bool chosen = isSet("SDL_VIDEODRIVER");  // the user's choice, offscreen included, stands
  if (!chosen) {
    const std::string drivers = driversForNamedDisplays();
    if (drivers.empty()) {
      why = "this SDL has no driver for " + namedDisplays();
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = chosen ? std::string("SDL_Init: ") + SDL_GetError() : "nothing answers at " + namedDisplays();
    return false;
  }
  // Rumble is a nicety: a failing controller subsystem leaves the game playable.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    runtime.log.info(std::string("controllers: ") + SDL_GetError() + "; no rumble");
  return true;
}

const char* keyName(SDL_Keycode k, Uint16 mod) {
  switch (k) {
    case SDLK_TAB: return (mod & KMOD_SHIFT) ? "backtab" : "tab";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_ESCAPE: case SDLK_AC_BACK: return "back";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "enter";
    case SDLK_SPACE: return "space";
    case SDLK_1: case SDLK_KP_1: return "1";
    case SDLK_2: case SDLK_KP_2: return "2";
    case SDLK_m: return "m";
    case SDLK_a: return "a";
    case SDLK_F11: return "f11";
    default: return nullptr;
  }
}

// A controller plays as the keys do: the d-pad moves focus, A taps it, B goes back, Start plays.
const char* padButtonName(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "right";
    case SDL_CONTROLLER_BUTTON_A: return "enter";
    case SDL_CONTROLLER_BUTTON_B: return "back";
    case SDL_CONTROLLER_BUTTON_START: return "space";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "backtab";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "tab";
    default: return nullptr;
  }
}

std::vector<Rect> displays() {
  std::vector<Rect> all;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d;
    if (SDL_GetDisplayBounds(i, &d) == 0) all.push_back({d.x, d.y, d.w, d.h});
  }
  return all;
}

// Pixels per point of the first display. Under X11 window sizes are pixels, so a 4K screen at
// twice the density needs a window twice as large; other drivers size windows in points and
// draw at the display's density themselves (SDL_WINDOW_ALLOW_HIGHDPI).
double windowScale() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return 1;
  float vdpi = 0;
  if (SDL_GetDisplayDPI(0, nullptr, nullptr, &vdpi) != 0) vdpi = 0;
  return displayScale(std::getenv("GDK_SCALE"), vdpi);
}

WindowSize usableFirstSize(double scale) {
  SDL_Rect usable{0, 0, 0, 0};
  return firstWindowSize(SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0, scale);
}

class DesktopSession {
 public:
  // watched: the frames are someone else's (a script); the player's input is not passed on.
  DesktopSession(Runtime& rt, const DesktopOptions& o, bool watched) : rt_(rt), opt_(o), watched_(watched) {}
  ~DesktopSession();
  bool open(std::string& error);
  void run(const std::function<void()>& afterFrame);
  bool showFrame();
  // Work the first picture need not wait for (the icon, the sound device); done after the first
  // present, or at the end for a window closed before it, so the player still hears of a
  // missing sound device.
  void finishOpening();

 private:
  World& world() { return *rt_.world; }
  void handle(const SDL_Event& e);
  void handleWindow(const SDL_WindowEvent& e);
  void setPaused(bool paused);
  void noteWorld();
  void updateCursor(float x, float y);
  void toggleFullscreen();
  void rememberPlacement();
  void runFrame(const std::function<void()>& afterFrame);
  void present();
  void setIcon();
  void openAudio();

  Runtime& rt_;
  const DesktopOptions& opt_;
  const bool watched_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<text::TextEngine> text_;
  std::unique_ptr<Renderer> renderer_;
  SpriteDiskCache spriteDisk_;
  DeferredAudioDevice sound_;  // the runtime's sound device while the window is open
  bool soundGiven_ = false;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<Voice> voice_;
  std::unique_ptr<ControllerRumble> rumble_;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* hand_ = nullptr;
  bool handShown_ = false;
  bool opened_ = false;  // what waits for the first present is done
  PointerInput pointer_;
  const World* seenWorld_ = nullptr;
  std::int64_t seenFrame_ = 0;
  std::string placementFile_;
  WindowPlacement windowed_;
  bool running_ = true;
  bool paused_ = false;
  bool minimised_ = false;
  bool setUrlHandler_ = false;
  double nextShow_ = -1;  // seconds on the performance counter when the next watched frame is due
};

// The app icon, rasterised for the title bar and task switcher (kept with the rasterised
// sprites, so only a first launch rasterises it); without it SDL's default.
void DesktopSession::setIcon() {
  constexpr int kSide = 128;
  std::string svg, error;
  if (!readDataFile(rt_.assets.pathOf("sprites/app_icon.svg"), svg, error)) {
    rt_.log.error("window icon: " + error);
    return;
  }
  SDL_Surface* icon = spriteDisk_.read(svg, kSide, kSide);
  if (!icon) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    icon = rw ? asArgb8888(IMG_LoadSizedSVG_RW(rw, kSide, kSide)) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (icon) spriteDisk_.write(svg, icon);
  }
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool DesktopSession::open(std::string& error) {
  if (opt_.onTap) pointer_.setTapHandler(opt_.onTap);
  placementFile_ = opt_.placementFile.empty() ? defaultWindowPlacementPath() : opt_.placementFile;
  const double scale = windowScale();
  const WindowSize first = usableFirstSize(scale);
  WindowPlacement p = loadWindowPlacement(placementFile_, rt_.log);
  if (!p.valid() || !onSomeDisplay(p, displays())) p = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.w, first.h};
  // A position asked for at creation is where the window manager puts the frame: p is one.
  window_ = SDL_CreateWindow(opt_.title.c_str(), p.x, p.y, p.w, p.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return false;
  }
  const WindowSize least = minimumWindowSize(scale, first);
  SDL_SetWindowMinimumSize(window_, least.w, least.h);
  // Asked for software drawing: the window's own surface need not go through GL either.
  if (opt_.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Uint32 flags = opt_.softwareRenderer ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (opt_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  sdl_ = createCanvasRenderer(window_, flags, !opt_.softwareRenderer, rt_.canvas, error);
  if (!sdl_) return false;
  text_ = std::make_unique<text::TextEngine>(rt_.log);
  renderer_ = std::make_unique<Renderer>(sdl_, *text_, rt_.log);
  spriteDisk_ = SpriteDiskCache(opt_.spriteCacheFolder.empty() ? userFolder("XDG_CACHE_HOME", ".cache") + "/sprites"
                                                              : opt_.spriteCacheFolder);
  renderer_->sprites().keepOnDisk(spriteDisk_);
  arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  // The device opens after the first present; what the first frames play waits for it.
  if (opt_.audio) {
    rt_.setAudioDevice(&sound_);
    soundGiven_ = true;
  }
  rumble_ = std::make_unique<ControllerRumble>();
  rumble_->attach(rt_.haptics);
  if (!rt_.app.openURLHandler) {
    rt_.app.openURLHandler = [this](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) rt_.log.error("open url " + url + ": " + SDL_GetError());
    };
    setUrlHandler_ = true;
  }
  rememberPlacement();
  return true;
}

// A missing device is one line for the player. The log gets it too, except in a watched run,
// whose log is the driver's stream: that stays the headless run's, line for line.
void DesktopSession::openAudio() {
  silenceAlsa();
  std::string whyNone;
  audio_ = openAudioDevice(rt_.log, &whyNone);
  if (!whyNone.empty()) {
    if (!watched_) rt_.log.info("audio: " + whyNone + "; playing silently");
    if (opt_.soundNote) std::cerr << "sayitright: " << whyNone << "; playing without sound" << std::endl;
  }
  sound_.open(*audio_);
#ifndef __EMSCRIPTEN__  // the page reads nothing aloud
  if (dynamic_cast<MixerAudioDevice*>(audio_.get())) {
    voice_ = EspeakVoice::open(rt_.log);
    rt_.setVoice(voice_.get());
  }
#endif
}

DesktopSession::~DesktopSession() {
  if (window_) {
    rememberPlacement();
    saveWindowPlacement(placementFile_, windowed_, rt_.log);
  }
  if (setUrlHandler_) rt_.app.openURLHandler = nullptr;
  if (rumble_) rumble_->detach(rt_.haptics);
  rumble_.reset();
  if (voice_) rt_.setVoice(nullptr);
  voice_.reset();  // before the mixer it speaks into
  if (soundGiven_) rt_.setAudioDevice(nullptr);
  sound_.close();
  audio_.reset();
  renderer_.reset();
  text_.reset();
  if (hand_) SDL_FreeCursor(hand_);
  if (arrow_) SDL_FreeCursor(arrow_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

// SDL gives the drawing area's position; the frame's corner is what the next launch asks for.
void DesktopSession::rememberPlacement() {
  const Uint32 f = SDL_GetWindowFlags(window_);
  if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
  int x = 0, y = 0, top = 0, left = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;  // no frame
  windowed_.x = x - left;
  windowed_.y = y - top;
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
  // A watched run's frames are the script's alone, unless the player is being recorded.
  if ((watched_ && !opt_.passInput) || paused == paused_) return;
  paused_ = paused;
  sound_.pauseAll(paused);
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
    case SDL_QUIT: running_ = false; return;
    case SDL_WINDOWEVENT: handleWindow(e.window); return;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) toggleFullscreen();
      if (e.key.keysym.sym == SDLK_F5 && !e.key.repeat && opt_.onReload) opt_.onReload();
      break;
    case SDL_CONTROLLERDEVICEADDED: case SDL_CONTROLLERDEVICEREMOVED: rumble_->handle(e); return;
    default: break;
  }
  if (watched_ && !opt_.passInput) return;  // the player's input would change what the script sees
  switch (e.type) {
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
      if (const char* k = keyName(e.key.keysym.sym, e.key.keysym.mod); k && opt_.onKey) opt_.onKey(k);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const char* k = padButtonName(e.cbutton.button); k && opt_.onKey) opt_.onKey(k);
      break;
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

// The icon, and the sound device with what the first frames asked it to play.
void DesktopSession::finishOpening() {
  if (opened_) return;
  opened_ = true;
  setIcon();
  if (opt_.audio) openAudio();
}

void DesktopSession::runFrame(const std::function<void()>& afterFrame) {
  noteWorld();
  world().frame();
  if (afterFrame) afterFrame();
}

void DesktopSession::run(const std::function<void()>& afterFrame) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  double pending = world().step();  // the first pass draws a frame rather than the empty boot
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
      runFrame(afterFrame);
    }
    // A scene that came in at the end of the last step has not had its first frame: drawing it
    // would show its file's state, and its first frame a step later. Its first frame runs now,
    // one step ahead of real time at most, which the next passes give back.
    if (!world().sceneHadFrame() && pending > -1e-9) {
      pending -= world().step();
      runFrame(afterFrame);
    }
    noteWorld();
    if (!minimised_) present();
    finishOpening();

    const int fps = rt_.app.targetFrameRate() > 0 ? rt_.app.targetFrameRate() : opt_.fps;
    if (fps > 0 || minimised_) {
      const double budget = minimised_ ? 0.05 : 1.0 / fps;
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - passStart) / freq;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
}

double seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

// Frame k of a watched run shows k world steps of real time after the first. A frame that comes
// late by more than a step is run but not drawn, so the picture keeps to real time; a stall
// longer than kMaxCatchUp (a slow script line, a pipe waiting for input) starts the count again
// instead of rushing through what was missed.
bool DesktopSession::showFrame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    noteWorld();
    handle(e);
  }
  if (!running_) return false;
  const double step = world().step();
  double now = seconds();
  if (nextShow_ < 0 || now - nextShow_ > kMaxCatchUp) nextShow_ = now;
  if (now < nextShow_) {
    SDL_Delay(static_cast<Uint32>((nextShow_ - now) * 1000));
    now = seconds();
  }
  noteWorld();
  if (!minimised_ && now < nextShow_ + step) present();
  finishOpening();
  nextShow_ += step;
  return true;
}

// The window's life: SDL started on a display a player can see, the session opened, `body`
// run, everything closed again. 1, with the line pointing to --headless, when there is no
// window to be had.
int withWindow(Runtime& runtime, const DesktopOptions& options, bool watched,
               const std::function<int(DesktopSession&)>& body) {
  std::string why;
  if (!startVideo(runtime, why)) {
    SDL_Quit();
    reportNoWindow(why);
    return 1;
  }
  int status = 1;
  {
    DesktopSession session(runtime, options, watched);
    if (session.open(why)) {
      status = body(session);
      session.finishOpening();
    }
    else reportNoWindow(why);
  }
  SDL_Quit();
  return status;
}

}  // namespace

bool displayNamed(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  if (!isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    why = "DISPLAY and WAYLAND_DISPLAY are unset";
    return false;
  }
#endif
  (void)why;
  return true;
}

void reportNoWindow(const std::string& why) {
  std::cerr << "sayitright: cannot show a window (" << why << "); run with --headless --script FILE" << std::endl;
}

int runDesktop(Runtime& runtime, const DesktopOptions& options, std::function<void()> afterFrame) {
  return withWindow(runtime, options, false, [&](DesktopSession& session) {
    session.run(afterFrame);
    return 0;
  });
}

int runShowingFrames(Runtime& runtime, const DesktopOptions& options, const std::function<int(const ShowFrame&)>& run) {
  return withWindow(runtime, options, true, [&](DesktopSession& session) {
    return run([&session] { return session.showFrame(); });
  });
}

}  // namespace engine::backend
