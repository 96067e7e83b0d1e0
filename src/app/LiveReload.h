#pragma once
// --watch, for designers: while the window runs, a change to a scene, a template, a content
// file or the level table (any JSON file under data/scenes, data/templates, data/content,
// data/levels, looked at every 30 frames) reads the data again and reloads the scene on screen, in its place in the level
// sequence. A file that does not load leaves the scene running and shows the error over it
// (file, object, field) until a reload succeeds. F5 reloads by hand.
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Refs.h"

namespace app {

class App;

class LiveReload {
 public:
  explicit LiveReload(App& app);
  // After each frame: looks at the files every 30 frames (half a second at 60 fps), reloads when one changed, and shows
  // the outcome of a reload asked for in the frame before.
  void afterFrame();
  // Reads the data again and asks for the scene on screen to be built anew.
  void reload(const std::string& why);
  // The error on screen, "" when the last reload went well.
  const std::string& error() const { return error_; }

 private:
  using Stamps = std::map<std::string, std::filesystem::file_time_type>;
  Stamps look() const;
  std::string changedFile(const Stamps& now) const;
  void show(const std::string& message);
  void hide();

  App& app_;
  Stamps stamps_;
  int frames_ = 0;  // since the last look
  bool awaiting_ = false;        // a scene reload was asked for; its outcome comes with the frame
  std::string loadError_;        // what that reload's failure said
  std::string error_;
  std::string scene_;            // the scene being reloaded
  engine::ObjectRef overlay_;
};

}  // namespace app
