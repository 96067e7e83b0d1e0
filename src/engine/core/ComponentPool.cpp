/*
 * Hands out equal slots from a list of growing chunks, each with a bitmap of its taken slots.
 * allocate() starts at firstWithRoom_ and adds a chunk when the existing ones are full; release()
 * finds the owning chunk by address and moves firstWithRoom_ back if needed. The bitmap, the
 * chunk's used count and live_ must change together. Free slots stay poisoned for the address
 * sanitizer until they are handed out.
 */
#include "engine/core/ComponentPool.h"

#include <algorithm>
#include <bit>
#include <new>

#include "engine/core/AddressSanitizer.h"
#include "engine/core/Expects.h"

namespace engine {

namespace {

// Chunks grow from a few slots (most types have one or two components in a scene) to about
// 64 KiB, so a type with thousands of components takes a few large runs of memory.
constexpr std::uint32_t kFirstSlots = 4;
constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

ComponentPool::ComponentPool(std::size_t slotSize, std::size_t slotAlign)
    : slotSize_(std::max(slotSize, slotAlign)), slotAlign_(slotAlign) {
  // Slots lie slotSize_ bytes apart, so only a multiple of the alignment keeps the second and
  // later ones aligned: 24 with 8 holds, 20 with 8 does not.
  expects(slotAlign_ != 0 && slotSize_ % slotAlign_ == 0,
          "a slot's size must be a multiple of its alignment: pass sizeof(T) and alignof(T)");
}

ComponentPool::~ComponentPool() {
  expects(live_ == 0, "components outlive the registry that made them: destroy the world before its registry");
  for (Chunk& c : chunks_) {
    // Free slots are still poisoned here; the whole chunk is unpoisoned before the allocator takes
    // it back.
    asan::unpoison(c.base, std::size_t{c.slots} * slotSize_);
    ::operator delete(c.base, std::align_val_t{slotAlign_});
  }
}

std::size_t ComponentPool::capacity() const {
  std::size_t n = 0;
  for (const Chunk& c : chunks_) n += c.slots;
  return n;
}

ComponentPool::Chunk& ComponentPool::addChunk() {
  const std::size_t most = std::max<std::size_t>(kFirstSlots, kChunkBytes / slotSize_);
  // With 24-byte slots the chunks hold 4, 8, 16 and so on to 2048, then 2730 (65536 / 24) each.
  // The cap on the shift keeps it within the type's width however many chunks there are.
  const std::size_t grown = std::size_t{kFirstSlots} << std::min<std::size_t>(chunks_.size(), 16);
  Chunk c;
  c.slots = static_cast<std::uint32_t>(std::min(grown, most));
  c.taken.assign((c.slots + 63) / 64, 0);
  c.base = static_cast<std::byte*>(::operator new(std::size_t{c.slots} * slotSize_, std::align_val_t{slotAlign_}));
  asan::poison(c.base, std::size_t{c.slots} * slotSize_);
  chunks_.push_back(std::move(c));
  const std::size_t index = chunks_.size() - 1;
  // The comparison reads bases through chunks_, so the new chunk has to be in there before its
  // index is placed.
  const auto at = std::upper_bound(byAddress_.begin(), byAddress_.end(), index, [this](std::size_t a, std::size_t b) {
    return chunks_[a].base < chunks_[b].base;
  });
  byAddress_.insert(at, index);
  return chunks_.back();
}

void* ComponentPool::allocate() {
  while (firstWithRoom_ < chunks_.size() && chunks_[firstWithRoom_].used == chunks_[firstWithRoom_].slots)
    ++firstWithRoom_;
  Chunk& c = firstWithRoom_ < chunks_.size() ? chunks_[firstWithRoom_] : addChunk();
  // The chunk has used < slots, so a clear bit exists among its real slots and the search ends
  // before the unused bits of the last word.
  std::size_t word = 0;
  while (c.taken[word] == ~std::uint64_t{0}) ++word;
  // Counts the ones from the lowest bit up, which is the index of the first free slot: 0b10111
  // gives 3.
  const std::size_t bit = static_cast<std::size_t>(std::countr_one(c.taken[word]));
  c.taken[word] |= std::uint64_t{1} << bit;
  ++c.used;
  ++live_;
  std::byte* slot = c.base + (word * 64 + bit) * slotSize_;
  asan::unpoison(slot, slotSize_);
  return slot;
}

std::size_t ComponentPool::chunkOf(const void* slot) const {
  const auto* p = static_cast<const std::byte*>(slot);
  // The last chunk starting at or before p.
  auto it = std::upper_bound(byAddress_.begin(), byAddress_.end(), p,
                             [this](const std::byte* q, std::size_t i) { return q < chunks_[i].base; });
  if (it == byAddress_.begin()) return chunks_.size();
  const std::size_t i = *std::prev(it);
  const Chunk& c = chunks_[i];
  // An address past the chunk's end lies in a gap between chunks; the chunk count is returned to
  // mean not found.
  return p < c.base + std::size_t{c.slots} * slotSize_ ? i : chunks_.size();
}

void ComponentPool::release(void* slot) {
  const std::size_t i = chunkOf(slot);
  expects(i < chunks_.size(), "a slot released to a pool that did not hand it out");
  if (i >= chunks_.size()) return;
  Chunk& c = chunks_[i];
  const std::size_t offset = static_cast<std::size_t>(static_cast<std::byte*>(slot) - c.base);
  const std::size_t index = offset / slotSize_;
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  expects(offset % slotSize_ == 0 && (c.taken[index / 64] & bit) != 0,
          "a slot released twice, or a pointer into the middle of one");
  // Reached with a bad slot only where expects() checks nothing; the pool is then left unchanged.
  if (offset % slotSize_ != 0 || (c.taken[index / 64] & bit) == 0) return;
  c.taken[index / 64] &= ~bit;
  --c.used;
  --live_;
  firstWithRoom_ = std::min(firstWithRoom_, i);
  asan::poison(slot, slotSize_);
}

}  // namespace engine
