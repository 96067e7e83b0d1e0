#pragma once
// The plain program a frame of the engine is held against: nodes owning their children and
// their components (PlainTicker.h), walked depth first.
#include <memory>
#include <vector>

#include "PlainTicker.h"

namespace bench {

struct PlainNode {
  std::vector<std::unique_ptr<PlainComponent>> components;
  std::vector<std::unique_ptr<PlainNode>> children;
  // A new child with `tickers` components.
  PlainNode& addChild(int tickers);
  void update();
};

}  // namespace bench
