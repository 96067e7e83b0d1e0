#pragma once
// Named assets under the data folder, loaded on first use and kept for the run:
//   sprites     data/sprites/NAME.svg or NAME.png  (natural size read from the file)
//   clips       data/sounds/NAME.wav or NAME.ogg   (length read from the file)
//   controllers data/anim/NAME.json
//   templates   data/templates/NAME.json
// A missing or broken sprite or clip logs an error naming the file and yields a placeholder
// marked `missing` (drawn magenta, silent for its length), so a scene still loads.
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace engine {

struct Sprite {
  std::string name;
  std::string path;  // "" for a placeholder
  float width = 64, height = 64;
  bool missing = false;
};

struct AudioClip {
  std::string name;
  std::string path;
  double length = 0;  // seconds
  bool missing = false;
};

struct SceneTemplate {
  std::string name;
  std::string path;
  nlohmann::json objects;  // list of object nodes (see SceneLibrary.h)
  nlohmann::json defines;  // values the template's "$data" directives may name
};

class MappedDataFile;

class AssetStore {
 public:
  AssetStore(std::string dataDir, Log& log);
  const std::string& dataDir() const { return dataDir_; }

  const Sprite* sprite(std::string_view name);
  const AudioClip* clip(std::string_view name);
  // nullptr (with a logged error) when missing or broken: a controller cannot be faked.
  const AnimatorController* controller(std::string_view name);
  const SceneTemplate* sceneTemplate(std::string_view name);
  // Any JSON data file by path relative to the data folder, parsed once; nullptr + error if bad.
  const nlohmann::json* json(std::string_view relPath);
  // The last error of controller/sceneTemplate/json, for callers that report it themselves.
  const std::string& lastError() const { return lastError_; }

  std::string pathOf(std::string_view relPath) const;

  // Data files a scene may name but that are read only once they are let in: the game holds
  // back the texts of the languages it cannot show yet, so a start reads two of them, not
  // eleven. A "$data" directive in a component field reads a held-back file as missing,
  // without a message, and the scene library fills that field in when the file is let in
  // (SceneLibrary::fillHeld). json() still reads any file asked for by name.
  void holdBack(std::set<std::string, std::less<>> relPaths) {
    heldBack_ = std::move(relPaths);
    ++holdBacks_;
  }
  // Counts the calls to holdBack: a reader that left held-back files aside looks again when it
  // changes.
  unsigned holdBacks() const { return holdBacks_; }
  bool heldBack(std::string_view relPath) const { return heldBack_.count(relPath) > 0; }
  const std::set<std::string, std::less<>>& heldBackFiles() const { return heldBack_; }

  // Templates and JSON data files are read again on their next use (a designer changed them).
  // What was read stays alive to the end of the run: components of the running scene may
  // still point at it.
  void rereadData();

  // The process ends once this store goes: the parsed templates and data files, a tenth of a
  // headless start to free value by value, are left for the system to take back with the rest
  // of the memory (they stay reachable, so a leak check does not count them). A build with the
  // address sanitizer frees them as usual, so its leak check still covers what they hold.
  void leaveDataToTheExit();

 private:
  std::vector<std::shared_ptr<const void>> retired_;
  std::string dataDir_;
  Log& log_;
  std::string lastError_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
  std::map<std::string, std::unique_ptr<AnimatorController>, std::less<>> controllers_;
  std::map<std::string, std::unique_ptr<SceneTemplate>, std::less<>> templates_;
  std::map<std::string, std::unique_ptr<nlohmann::json>, std::less<>> json_;
  std::map<std::string, std::string> jsonErrors_;
  std::set<std::string, std::less<>> heldBack_;
  unsigned holdBacks_ = 0;
  const nlohmann::json* readJson(std::string_view relPath);
  // Maps the first of folder/NAME.EXT that is there into bytes; false with the error logged,
  // naming the kind, the name and the file.
  // With headHolds, reads the file's head into `head` instead when headHolds says it holds what
  // the measure looks at (or it is the whole file).
  bool readMedia(const char* kind, const std::string& name, const char* folder,
                 std::initializer_list<const char*> extensions, std::string& path,
                 bool (*headHolds)(std::string_view), std::string& head, MappedDataFile& bytes);
  // The cached sprite or clip of that name, read on first use; measure(bytes, item) reads its
  // size or length. One that cannot be read or measured is kept as missing (and not read again).
  template <class T, class Measure>
  const T* media(std::map<std::string, std::unique_ptr<T>, std::less<>>& cache, std::string_view name,
                 const char* kind, const char* folder, std::initializer_list<const char*> extensions,
                 const char* measured, bool (*headHolds)(std::string_view), Measure measure);
};

// Parses JSON text whose arrays and objects nest at most kMaxJsonDepth deep (the game's files
// need a few dozen; copying, dumping and expanding a value recurse once per level). False with
// a message that gives the line and what is wrong.
constexpr int kMaxJsonDepth = 256;
bool parseJson(const std::string& text, nlohmann::json& out, std::string& error);

// A sound file's length in seconds (RIFF/WAVE or Ogg Vorbis); false when unreadable.
bool clipLength(std::string_view bytes, double& seconds);
bool readClipLength(const std::string& path, double& seconds);
// An SVG's width/height (or viewBox) or a PNG's size; false when unreadable.
bool imageSize(std::string_view bytes, float& w, float& h);
// Whether the first bytes of an image file hold what imageSize reads: a PNG's header, or an
// SVG's whole first tag.
bool imageHeadHolds(std::string_view head);
bool readImageSize(const std::string& path, float& w, float& h);

}  // namespace engine
