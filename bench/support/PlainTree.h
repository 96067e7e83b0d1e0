#pragma once
// The plain program a frame of the engine is held against: nodes owning their children and
// their components, each component a heap object with a virtual Update, walked depth first.
#include <memory>
#include <vector>

namespace bench {

struct PlainComponent {
  virtual ~PlainComponent() = default;
  virtual void Update() = 0;
};

// Counts its updates, so that the compiler keeps them.
struct PlainTicker : PlainComponent {
  int n = 0;
  void Update() override;
};

struct PlainNode {
  std::vector<std::unique_ptr<PlainComponent>> components;
  std::vector<std::unique_ptr<PlainNode>> children;
  // A new child with `tickers` components.
  PlainNode& addChild(int tickers);
  void update();
};

}  // namespace bench
