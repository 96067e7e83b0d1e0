// libFuzzer target: a sound or picture file whose header gives a clip's length or a sprite's size.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::media(data, size);
  return 0;
}
