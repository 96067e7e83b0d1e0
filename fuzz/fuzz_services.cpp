// libFuzzer target: the services settings file, the level sequence and the game configuration.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::services(data, size);
  return 0;
}
