#pragma once
// Least-recently-used textures of rendered text under a byte budget. The entry just inserted is
// never evicted, so a texture handed out stays valid at least until the next insertion that
// needs its room; a frame whose labels fit the budget never loses one it is drawing.
#include <SDL2/SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace engine::text {

class TextureCache {
 public:
  explicit TextureCache(size_t budgetBytes) : budget_(budgetBytes) {}
  ~TextureCache() { clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  SDL_Texture* find(const std::string& key);
  // Takes ownership of the texture.
  void insert(const std::string& key, SDL_Texture* texture, size_t bytes);
  // Destroys the entry's texture now, if there is one.
  void erase(const std::string& key);
  bool contains(const std::string& key) const { return index_.count(key) != 0; }
  void clear();

  void setBudget(size_t bytes);
  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string key;
    SDL_Texture* texture;
    size_t bytes;
  };
  void evictBeyondBudget();

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace engine::text
