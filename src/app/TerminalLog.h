#pragma once
// What the terminal of a window the player plays shows of the engine log: its faults (error
// lines), not the notes of a normal start ("prefs: opened ...", "services loaded"). Every line
// still reaches the log's other sinks as it is.
#include "engine/core/Log.h"

namespace app {

class TerminalLog : public engine::LogSink {
 public:
  void write(engine::LogLevel level, std::string_view text) override;
};

}  // namespace app
