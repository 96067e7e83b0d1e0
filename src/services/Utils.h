#pragma once
#include <chrono>
#include <cstdint>

namespace game {

struct Utils {
  // Milliseconds since the Unix epoch.
  static std::int64_t GetTimeStamp() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

}  // namespace game
