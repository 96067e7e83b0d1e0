#pragma once
#include "engine/core/Component.h"

namespace engine {

// Lays its first `count` children out in a centred row, `spacing` apart, and hides the rest
// (count -1: all children). A level with four questions shows four dots from a row of ten.
class RowLayout : public Component {
 public:
  float spacing = 64;
  int count = -1;
  void Created() override { apply(); }
  void Update() override { apply(); }

 private:
  void apply();
};

}  // namespace engine
