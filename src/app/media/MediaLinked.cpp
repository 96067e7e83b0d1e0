// The media table of a program that links the presentation layer (tests, benchmarks).
#include "app/Media.h"

namespace app {

const engine::backend::Media* media(std::string&) { return sir_media(); }

}  // namespace app
