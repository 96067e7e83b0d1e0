#pragma once
// The game's access to the preference store: the six operations it uses, with the plain
// defaults. Without a store (a broken set-up) reads give the defaults and writes are dropped.
// group() puts the writes of one game event into one transaction: a level in play's own state
// with Later (written at once, synced with the next synced commit), coins and progress with Now.
#include <string>
#include <string_view>

#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"

namespace game {

class Prefs {
 public:
  using Sync = engine::PreferenceStore::Sync;
  explicit Prefs(engine::World& w) : store_(w.service<engine::PreferenceStore>()) {}
  // Keys as views: a key read every frame (the accessibility choices) makes no string.
  int getInt(std::string_view k) const { return store_ ? store_->getInt(k) : 0; }
  float getFloat(std::string_view k) const { return store_ ? store_->getFloat(k) : 0.0f; }
  std::string getString(std::string_view k) const { return store_ ? store_->getString(k) : std::string(); }
  void setInt(std::string_view k, int v) const { if (store_) store_->setInt(k, v); }
  void setFloat(std::string_view k, float v) const { if (store_) store_->setFloat(k, v); }
  void setString(std::string_view k, std::string_view v) const { if (store_) store_->setString(k, v); }
  [[nodiscard]] engine::PreferenceStore::Group group(Sync sync) const { return {store_, sync}; }

 private:
  engine::PreferenceStore* store_;
};

}  // namespace game
