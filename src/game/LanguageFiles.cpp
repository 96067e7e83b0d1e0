/*
 * Limits the language files a world reads to English and the stored language by telling the asset
 * store to hold back the rest. readShownLanguages works out that set and, when it has changed,
 * lets the scenes fill in what they waited for. followShownLanguage runs it once and then again
 * from a frame hook, whenever the store or the held-back files have moved on.
 */
#include "game/LanguageFiles.h"

#include <array>
#include <cstdint>
#include <set>

#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/SceneLibrary.h"
#include "engine/store/PreferenceStore.h"
#include "game/Keys.h"
#include "game/Languages.h"
#include "game/Store.h"

namespace game {

namespace {

// "content/<code>.json" by language number (index 0 unused), made once.
const std::array<std::string, kLanguageCount + 1>& files() {
  static const auto table = [] {
    std::array<std::string, kLanguageCount + 1> out;
    // The language number is used directly as the index, so the numbers in languages() must stay
    // within 1..kLanguageCount.
    for (const Language& l : languages()) out[static_cast<std::size_t>(l.number)] = std::string("content/") + l.code + ".json";
    return out;
  }();
  return table;
}

int storedLanguage(engine::World& w) {
  return Prefs(w).getInt(keys::CurrentLanguage);
}

// Whether the held-back files are already those of `shown`: every file but English's and its.
bool holdsFor(const engine::AssetStore& assets, int shown) {
  // False for English, for 0 (unset) and for numbers out of range; all of these read English
  // alone.
  const bool own = shown > 1 && shown <= kLanguageCount;
  // Of eleven files, language 5 expects nine held back and neither English nor its own among them;
  // language 0 or 1 expects ten without English.
  return assets.heldBackFiles().size() == static_cast<std::size_t>(own ? kLanguageCount - 2 : kLanguageCount - 1) &&
         !assets.heldBack(files()[1]) && (!own || !assets.heldBack(files()[static_cast<std::size_t>(shown)]));
}

}  // namespace

std::string languageFile(int number) {
  return number >= 1 && number <= kLanguageCount ? files()[static_cast<std::size_t>(number)] : "";
}

void readShownLanguages(engine::World& w) {
  auto* assets = w.service<engine::AssetStore>();
  if (!assets) return;
  const int shown = storedLanguage(w);
  if (holdsFor(*assets, shown)) return;
  std::set<std::string, std::less<>> held;
  for (const Language& l : languages())
    if (l.number != 1 && l.number != shown) held.insert(languageFile(l.number));
  assets->holdBack(std::move(held));
  // Comes after holdBack, because the fields can be filled only once their file is let in.
  if (auto* scenes = w.service<engine::SceneLibrary>()) scenes->fillHeld(w);
}

void followShownLanguage(engine::World& w) {
  readShownLanguages(w);
  // Looks again only when the store or the held-back files moved on since the last look.
  struct Seen {
    const engine::PreferenceStore* store = nullptr;
    std::uint64_t revision = 0;
    const engine::AssetStore* assets = nullptr;
    unsigned holdBacks = 0;
    bool operator==(const Seen&) const = default;
  };
  auto now = [&w] {
    const auto* store = w.service<engine::PreferenceStore>();
    const auto* assets = w.service<engine::AssetStore>();
    return Seen{store, store ? store->revision() : 0, assets, assets ? assets->holdBacks() : 0};
  };
  w.addFrameHook(engine::FramePhase::Input, [&w, now, seen = now()]() mutable {
    // A store change that has nothing to do with the language costs just one cheap check in
    // readShownLanguages.
    if (now() == seen) return;
    readShownLanguages(w);
    // Taken anew after the read, which may itself hold back files; keeping the earlier value would
    // set off another look next frame.
    seen = now();
  });
}

}  // namespace game
