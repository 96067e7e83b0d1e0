/*
 * Counts through DoNotOptimize, so the compiler cannot drop the increment.
 */
#include "PlainTicker.h"

#include <benchmark/benchmark.h>

namespace bench {

void PlainTicker::Update() { benchmark::DoNotOptimize(++n); }

}  // namespace bench
