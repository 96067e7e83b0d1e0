// The desktop loop on SDL's offscreen video driver (no display needed): frames run, a click on
// a button taps it, keys reach the app, the window's placement is remembered; and with no
// display at all it says to use --headless and returns 1.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Runtime.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::backend;

namespace {

SDL_Window* theWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void push(SDL_Window* w, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(w);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void pushKey(SDL_Window* w, SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(w);
  e.key.keysym.sym = k;
  SDL_PushEvent(&e);
}

// SDL's offscreen video driver, a sound driver, and a folder of the window's own files (its
// placement, its sprite cache), all undone at the end.
struct OffscreenDesktop {
  explicit OffscreenDesktop(const std::string& name, const char* audioDriver = "dummy")
      : dir(std::filesystem::temp_directory_path() / name) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    std::filesystem::remove_all(dir);
    options.placementFile = (dir / "window.json").string();
    options.spriteCacheFolder = (dir / "sprites").string();
    options.softwareRenderer = true;  // no GL stack: the offscreen driver's leaks inside its own library
  }
  ~OffscreenDesktop() {
    std::filesystem::remove_all(dir);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  std::filesystem::path dir;
  DesktopOptions options;
};

TEST(Desktop, RunsFramesTapsButtonsPassesKeysAndRemembersTheWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto dir = std::filesystem::temp_directory_path() / "sir_desktop_test";
  std::filesystem::remove_all(dir);
  const std::string placement = (dir / "window.json").string();
  Runtime rt(SIR_DEFAULT_DATA_DIR);
  register_engine_types(rt.registry);
  ASSERT_TRUE(saveWindowPlacement(placement, {0, 0, 540, 960}, rt.log));

  Object* play = rt.world->createObject("Play");  // covers the canvas centre
  play->rect.size = {400, 200};
  play->add<Image>();
  play->add<Button>();

  std::vector<std::string> keys;
  int frames = 0, passes = 0;
  DesktopOptions o;
  o.placementFile = placement;
  o.spriteCacheFolder = (dir / "sprites").string();
  o.softwareRenderer = true;  // no GL stack: the offscreen driver's leaks inside its own library
  o.onKey = [&](const std::string& k) { keys.push_back(k); };
  o.keepRunning = [&] {
    SDL_Window* w = theWindow();
    if (!w) return false;
    ++passes;
    if (passes == 2) push(w, SDL_MOUSEBUTTONDOWN, 270, 480);  // the window centre: canvas (540, 960)
    if (passes == 3) {
      EXPECT_TRUE(play->get<Button>()->pressed);
    }
    if (passes == 4) push(w, SDL_MOUSEBUTTONUP, 272, 481);
    if (passes == 5) {
      pushKey(w, SDLK_ESCAPE);
      pushKey(w, SDLK_m);
      pushKey(w, SDLK_x);  // not a key the game listens to
    }
    if (passes == 7) SDL_SetWindowSize(w, 600, 900);
    return passes < 12;
  };
  ASSERT_EQ(runDesktop(rt, o, [&] { ++frames; }), 0);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(rt.world->selected(), play);
  EXPECT_FALSE(play->get<Button>()->pressed);
  EXPECT_EQ(keys, (std::vector<std::string>{"back", "m"}));
  const WindowPlacement kept = loadWindowPlacement(placement, rt.log);
  EXPECT_EQ(kept.w, 600);
  EXPECT_EQ(kept.h, 900);
  // The window icon is kept with the rasterised sprites: the next launch reads it back.
  bool iconKept = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "sprites"))
    iconKept = iconKept || entry.path().filename().string().ends_with("-128x128.argb");
  EXPECT_TRUE(iconKept);
  std::filesystem::remove_all(dir);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
}

// What a pass presents is a scene that has had its first frame: a scene swapped in at the end of
// a pass's last step gets that frame before the draw (a step early), not a pass later. Checked at
// the top of every pass, which comes after the previous pass's present.
TEST(Desktop, NeverPresentsASceneBeforeItsFirstFrame) {
  OffscreenDesktop desk("sir_desktop_first_frame_test");
  Runtime rt(SIR_DEFAULT_DATA_DIR);
  register_engine_types(rt.registry);
  std::string error;
  ASSERT_TRUE(rt.scenes.loadBuild("DriverTest", error)) << error;
  ASSERT_TRUE(rt.world->loadSceneNow("DriverTest"));
  rt.world->loadScene("DriverTestNext");  // swapped in at the end of the first pass's only step

  int frames = 0, passes = 0, presentedUnstarted = 0;
  std::string sceneAfterFirstFrame;
  desk.options.keepRunning = [&] {
    if (passes++ > 0 && !rt.world->sceneHadFrame()) ++presentedUnstarted;
    return passes < 8;
  };
  const int status = runDesktop(rt, desk.options, [&] {
    if (++frames == 1) sceneAfterFirstFrame = rt.world->sceneName();
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(sceneAfterFirstFrame, "DriverTestNext");
  EXPECT_EQ(presentedUnstarted, 0) << "passes that drew a scene before its first frame";
  EXPECT_GE(frames, 3);
}

// The sound device opens after the first present: a sound the first frame starts (the level's
// music) waits for it and is then heard, and stopping it then reaches the device.
TEST(Desktop, SoundStartedBeforeTheDeviceOpensIsHeard) {
  OffscreenDesktop desk("sir_desktop_sound_test");
  Runtime rt(SIR_DEFAULT_DATA_DIR);
  register_engine_types(rt.registry);
  const AudioClip* beep = rt.assets.clip("DriverTestBeep");
  ASSERT_NE(beep, nullptr);
  std::uint32_t voice = 0;
  int passes = 0, heardAtPass = 0;
  bool silentAfterStop = false;
  desk.options.keepRunning = [&] {
    ++passes;
    if (voice && !heardAtPass && Mix_Playing(-1) > 0) heardAtPass = passes;
    if (passes == 4) rt.world->service<AudioDevice>()->stop(voice);
    if (passes == 5) silentAfterStop = Mix_Playing(-1) == 0;
    return passes < 5;
  };
  const int status = runDesktop(rt, desk.options, [&] {
    if (!voice) voice = rt.world->service<AudioDevice>()->play(*beep, 1, true);
  });
  ASSERT_EQ(status, 0);
  EXPECT_NE(voice, 0u);
  EXPECT_EQ(heardAtPass, 2) << "heard from the pass after the first present";
  EXPECT_TRUE(silentAfterStop);
}

// A window closed before its first present still opens the sound device at its end, so the
// player is told, once, that there is no sound.
TEST(Desktop, AWindowClosedBeforeItsFirstPictureStillTellsOfNoSound) {
  OffscreenDesktop desk("sir_desktop_no_sound_test", "alsa");
  setenv("AUDIODEV", "no_such_device", 1);
  Runtime rt(SIR_DEFAULT_DATA_DIR);
  register_engine_types(rt.registry);
  desk.options.soundNote = true;
  desk.options.keepRunning = [] { return false; };  // closed at once
  testing::internal::CaptureStderr();
  const int status = runDesktop(rt, desk.options, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("AUDIODEV");
  EXPECT_EQ(status, 0);
  std::size_t notes = 0;
  for (std::size_t at = said.find("playing without sound"); at != std::string::npos; at = said.find("playing without sound", at + 1))
    ++notes;
  EXPECT_EQ(notes, 1u) << said;
}

TEST(Desktop, WithoutADisplayItSuggestsHeadless) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  Runtime rt(SIR_DEFAULT_DATA_DIR);
  testing::internal::CaptureStderr();
  const int status = runDesktop(rt, {}, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("--headless"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
