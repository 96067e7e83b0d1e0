/*
 * Keeps a recency list, an index of iterators into it and a byte total in step, destroying each
 * texture as its entry leaves.
 */
#include "engine/text/TextureCache.h"

namespace engine::text {

SDL_Texture* TextureCache::find(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Relinks the node without copying it, so the iterator held in index_ stays valid.
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->texture;
}

void TextureCache::insert(const std::string& key, SDL_Texture* texture, size_t bytes) {
  erase(key);
  entries_.push_front({key, texture, bytes});
  index_[key] = entries_.begin();
  bytes_ += bytes;
  evictBeyondBudget();
}

void TextureCache::erase(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return;
  bytes_ -= it->second->bytes;
  SDL_DestroyTexture(it->second->texture);
  entries_.erase(it->second);
  index_.erase(it);
}

void TextureCache::clear() {
  for (Entry& e : entries_) SDL_DestroyTexture(e.texture);
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

void TextureCache::setBudget(size_t bytes) {
  budget_ = bytes;
  evictBeyondBudget();
}

void TextureCache::evictBeyondBudget() {
  // With a budget of 100, adding 70 to 60 drops the older 60, while a lone 150 stays.
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& oldest = entries_.back();
    bytes_ -= oldest.bytes;
    SDL_DestroyTexture(oldest.texture);
    // Must come before pop_back, which frees the key that oldest refers to.
    index_.erase(oldest.key);
    entries_.pop_back();
  }
}

}  // namespace engine::text
