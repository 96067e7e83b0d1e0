#pragma once
// The desktop's toast: a short message over the game for a couple of seconds. One is made from
// the "Toast" template by the first toast and kept; a later toast replaces its text and shows it
// for the full time again, as a phone's toast does.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace game {

class ToastView : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Toast";

  engine::ObjectRef label;  // the label that carries the message
  float duration = 2.0f;

  void Show(const std::string& message);
  void Update() override;

 private:
  double shownAt_ = 0;
};

}  // namespace game
