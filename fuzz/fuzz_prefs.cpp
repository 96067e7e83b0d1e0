// libFuzzer target: a preference store file, damaged in any way; it must be read or moved aside.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::prefs(data, size);
  return 0;
}
