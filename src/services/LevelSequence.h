#pragma once
// The publisher's level sequence: which level is current and which have been played. The order
// comes from data (data/services/levels.json, or the driver's --services file); the position is
// kept in the preference store's database, in a table of its own, and survives restarts.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace engine {
class Log;
class PreferenceStore;
}

namespace game {

struct LevelEntry {
  std::string scene;
  int index = 0;
  int number = 0;
};

class LevelSequence {
 public:
  // Reads {"levels": [{"scene", "index", "number"}, ...]} (number defaults to index; both 1 or
  // more); false with a message naming the file and entry (a missing key, a wrong type, a value
  // out of range, an index given twice). An empty list is a sequence with nothing to play.
  static bool parse(const nlohmann::json& j, const std::string& file, std::vector<LevelEntry>& out,
                    std::string& error);
  // Level1..Level39 in order: what the game plays when no sequence file can be read.
  static std::vector<LevelEntry> builtIn();

  void setLevels(std::vector<LevelEntry> levels) { levels_ = std::move(levels); }
  const std::vector<LevelEntry>& levels() const { return levels_; }

  // Loads and saves the position in the store's database, asked for at each save (the store
  // opens a new connection when its file was deleted while the game ran); without a store the
  // position lives in memory.
  void attach(engine::PreferenceStore* store, engine::Log& log);

  bool hasCurrent() const { return cursor_ >= 0 && cursor_ < static_cast<int>(levels_.size()); }
  const LevelEntry* current() const { return hasCurrent() ? &levels_[static_cast<std::size_t>(cursor_)] : nullptr; }
  int cursor() const { return cursor_; }
  // Marks the current level played.
  void save();
  // Advances; false when no level is left.
  bool next();
  // Moves to the level with this index; false when none has it.
  bool moveTo(int index);
  bool played(int index) const { return played_.count(index) > 0; }

 private:
  void persist();
  std::vector<LevelEntry> levels_;
  int cursor_ = 0;
  std::set<int> played_;
  engine::PreferenceStore* store_ = nullptr;
  engine::Log* log_ = nullptr;
};

}  // namespace game
