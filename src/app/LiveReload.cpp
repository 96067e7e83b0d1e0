/*
 * Polls the watched JSON files for a changed modification time, then rereads the data and asks the
 * world to load its current scene again. The outcome is known later: the load's error callback
 * fills loadError_, and the next afterFrame hides or shows the overlay by it. A level table that
 * cannot be read is shown at once, with no scene load. The stamps are replaced at each look
 * whether or not the reload works, so a broken file is tried once per change.
 */
#include "app/LiveReload.h"

#include <iostream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Frames between two looks at the files: half a second of a window's real time at 60 fps.
constexpr int kLookEvery = 30;
constexpr const char* kWatched[] = {"scenes", "templates", "content", "levels"};
constexpr const char* kOverlayName = "ReloadError";

// The band over the top of the canvas that shows a reload's error.
nlohmann::json overlayNodes(const std::string& message) {
  // show() later finds the text through the first child's Text component, so Message has to stay
  // the first child.
  return nlohmann::json::array({{
      {"name", kOverlayName},
      {"keep", true},
      {"rect", {{"anchor", {0.5, 0}}, {"pivot", {0.5, 0}}, {"offset", {0, 30}}, {"size", {1020, 760}}, {"z", 1000}}},
      {"components", {{{"type", "Image"}, {"color", "#5c1020"}, {"alpha", 0.92}, {"raycastTarget", false}}}},
      {"children",
       {{{"name", "Message"},
         {"rect", {{"stretch", true}, {"size", {-60, -60}}}},
         {"components",
          {{{"type", "Text"}, {"text", message}, {"fontSize", 34}, {"color", "#ffffff"}, {"alignment", "UpperLeft"},
            {"language", "en"}}}}}}},
  }});
}

}  // namespace

// The first look is the baseline, so files as they stand now do not count as changed. look() uses
// app_, which must therefore stay declared before stamps_.
LiveReload::LiveReload(App& app) : app_(app), stamps_(look()) {}

LiveReload::Stamps LiveReload::look() const {
  Stamps out;
  const fs::path data = app_.runtime().assets.dataDir();
  for (const char* folder : kWatched) {
    std::error_code ec;
    // A folder that is not there sets ec and is skipped; an error part way ends the walk of that
    // folder only.
    for (fs::recursive_directory_iterator it(data / folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".json") continue;
      std::error_code timeError;
      const auto t = fs::last_write_time(it->path(), timeError);
      if (!timeError) out[fs::relative(it->path(), data, timeError).generic_string()] = t;
    }
  }
  return out;
}

// Times are compared for difference, not for being newer, so a file put back with an older time
// counts too.
std::string LiveReload::changedFile(const Stamps& now) const {
  for (const auto& [file, time] : now) {
    const auto was = stamps_.find(file);
    if (was == stamps_.end() || was->second != time) return file;
  }
  for (const auto& [file, time] : stamps_)
    if (!now.count(file)) return file;  // removed
  return "";
}

// The outcome is settled before the files are looked at, so a reload started in this call is
// judged in the next one.
void LiveReload::afterFrame() {
  if (awaiting_) {
    awaiting_ = false;
    if (loadError_.empty()) {
      hide();
      app_.runtime().log.info("reload: " + scene_ + " reloaded");
    } else {
      show(loadError_);
    }
  }
  if (++frames_ < kLookEvery) return;
  frames_ = 0;
  Stamps fresh = look();
  const std::string changed = changedFile(fresh);
  stamps_ = std::move(fresh);
  if (!changed.empty()) reload("data/" + changed + " changed");
}

void LiveReload::reload(const std::string& why) {
  engine::Runtime& rt = app_.runtime();
  rt.log.info("reload: " + why);
  rt.assets.rereadData();
  std::string error;
  if (!app_.rereadLevels(error)) {
    // The scene keeps the table it runs with; the fault is on screen until it is fixed.
    show("reload: " + error);
    rt.log.error("reload: " + error);
    return;
  }
  engine::World& w = app_.world();
  scene_ = w.sceneName();
  // Cleared before loadScene, so an error reported from within that call is not wiped.
  loadError_.clear();
  awaiting_ = true;
  w.loadScene(scene_, [this](const std::string& e) { loadError_ = "reload: " + e; });
}

void LiveReload::show(const std::string& message) {
  error_ = message;
  engine::World& w = app_.world();
  // An overlay already up only gets its new text, so repeated failures do not stack bands.
  if (engine::Object* o = overlay_.get()) {
    if (o->childCount() > 0)
      if (auto* t = o->child(0)->get<engine::Text>()) t->text = message;
    return;
  }
  std::vector<engine::Object*> created;
  std::string why;
  if (!app_.runtime().scenes.buildObjects(overlayNodes(message), "<reload>", w, nullptr, &created, why) || created.empty()) {
    app_.runtime().log.error("reload: cannot show the error on screen: " + why);
    return;
  }
  overlay_ = engine::ObjectRef(created.front());
}

void LiveReload::hide() {
  error_.clear();
  if (engine::Object* o = overlay_.get()) o->destroy();
  overlay_ = engine::ObjectRef();
}

}  // namespace app
