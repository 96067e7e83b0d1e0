#pragma once
// The memory of the components of one type: slots in chunks, handed out in creation order. The
// update pass reaches components in tree order, which is mostly the order they were made in, so
// with a type's components side by side it walks memory forwards instead of wherever the heap put
// each one. A slot keeps its address for the component's whole life; a freed slot is reused, the
// lowest free one first, so a scene built after another one is destroyed lies in order again.
// Chunks are kept until the pool goes (a scene reloaded takes the same memory again).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ComponentPool {
 public:
  ComponentPool(std::size_t slotSize, std::size_t slotAlign);
  ~ComponentPool();
  ComponentPool(const ComponentPool&) = delete;
  ComponentPool& operator=(const ComponentPool&) = delete;

  // Raw memory for one component; throws std::bad_alloc.
  void* allocate();
  // Gives back a slot of this pool (the component in it already destroyed).
  void release(void* slot);

  std::size_t slotSize() const { return slotSize_; }
  std::size_t live() const { return live_; }
  std::size_t capacity() const;

 private:
  struct Chunk {
    std::byte* base = nullptr;
    std::uint32_t slots = 0;
    std::uint32_t used = 0;
    std::vector<std::uint64_t> taken;  // one bit a slot
  };
  Chunk& addChunk();
  std::size_t chunkOf(const void* slot) const;

  std::size_t slotSize_;
  std::size_t slotAlign_;
  std::vector<Chunk> chunks_;  // in the order they were made: slots are handed out in that order
  // Chunk indices by base address, to find a released slot's chunk.
  std::vector<std::size_t> byAddress_;
  std::size_t firstWithRoom_ = 0;  // no chunk before it has a free slot
  std::size_t live_ = 0;
};

}  // namespace engine
