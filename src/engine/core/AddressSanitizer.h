#pragma once
// The address sanitizer's view of memory the engine hands out itself (component slots): poisoned
// while free, so a use after a destroy is reported as with memory from the heap. Without the
// sanitizer every call does nothing and poisoned() is false.
#include <cstddef>

namespace engine::asan {

bool enabled();
void poison(const void* p, std::size_t n);
void unpoison(const void* p, std::size_t n);
bool poisoned(const void* p);

}  // namespace engine::asan
