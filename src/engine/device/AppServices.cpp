/*
 * Writes each accepted request to the stream as a text line, then calls its handler where one is
 * set.
 */
#include "engine/device/AppServices.h"

namespace engine {

void AppServices::setTargetFrameRate(int fps) {
  targetFps_ = fps;
  stream_.emit("app target-fps " + std::to_string(fps));
  if (frameRateHandler) frameRateHandler(fps);
}

void AppServices::setSleepNever() {
  sleepNever_ = true;
  stream_.emit("app sleep never");
}

bool AppServices::openURL(const std::string& url) {
  if (url.rfind("https://", 0) != 0) {
    log_.error("open-url refused (only https: links are opened): " + url);
    return false;
  }
  stream_.emit("open-url " + url);
  if (openURLHandler) openURLHandler(url);
  return true;
}

}  // namespace engine
