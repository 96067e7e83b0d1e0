#pragma once
// What the application tells the game about where it runs, and the few things it can ask of
// the system: a frame rate, the screen never sleeping, a link opened in the browser.
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Stream.h"

namespace engine {

// Platform values as a typical engine numbers them (the game compares with them).
enum class RuntimePlatform { Desktop = 0, Android = 11, IPhone = 8 };

class AppServices {
 public:
  AppServices(Stream& stream, Log& log) : stream_(stream), log_(log) {}

  RuntimePlatform platform = RuntimePlatform::Desktop;
  std::string packageId = "com.sayitright.game";
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string locale = "en-US";

  void setTargetFrameRate(int fps);
  int targetFrameRate() const { return targetFps_; }
  void setSleepNever();
  bool sleepNever() const { return sleepNever_; }
  // Only https: links are handed to the system; anything else is refused and logged.
  bool openURL(const std::string& url);
  std::function<void(const std::string&)> openURLHandler;  // the desktop's SDL_OpenURL
  std::function<void(int)> frameRateHandler;

 private:
  Stream& stream_;
  Log& log_;
  int targetFps_ = -1;
  bool sleepNever_ = false;
};

}  // namespace engine
