#pragma once
// The plain component the engine's frames are held against: a heap object with a virtual Update.
// Its Update is defined in a file of its own, away from the loops that call it, so those loops
// make a true virtual call, as the world's frame does with components it cannot see. (Beside the
// tree walk, the compiler guessed the target and inlined the increment behind a vtable compare.)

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

}  // namespace bench
