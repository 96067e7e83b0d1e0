// libFuzzer target: a scene file, loaded through the build list and run for a few frames.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::scene(data, size);
  return 0;
}
