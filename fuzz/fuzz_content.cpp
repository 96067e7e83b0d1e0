// libFuzzer target: a level content file, read by the level template's data directives.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::content(data, size);
  return 0;
}
