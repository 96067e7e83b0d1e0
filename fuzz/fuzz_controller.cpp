// libFuzzer target: an animator controller, played with triggers on an object that has its targets.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::controller(data, size);
  return 0;
}
