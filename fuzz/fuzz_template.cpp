// libFuzzer target: a template file, used by a scene and instantiated under an object.
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzentry::sceneTemplate(data, size);
  return 0;
}
