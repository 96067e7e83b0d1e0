#include "engine/core/AddressSanitizer.h"

// GCC says so with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SIR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse it on the #elif
// line.
#define SIR_ASAN 1
#endif
#endif
#ifdef SIR_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::asan {

#ifdef SIR_ASAN
bool enabled() { return true; }
void poison(const void* p, std::size_t n) { __asan_poison_memory_region(p, n); }
void unpoison(const void* p, std::size_t n) { __asan_unpoison_memory_region(p, n); }
bool poisoned(const void* p) { return __asan_address_is_poisoned(p) != 0; }
#else
bool enabled() { return false; }
void poison(const void*, std::size_t) {}
void unpoison(const void*, std::size_t) {}
bool poisoned(const void*) { return false; }
#endif

}  // namespace engine::asan
