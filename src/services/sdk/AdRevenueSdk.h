#pragma once
// The ad-revenue tracking SDK: initialised once with the app key, told about the user's ids.
#include <optional>
#include <string>

namespace game::adrevenue {

struct InitOptions {
  std::string appKey;
  std::optional<std::string> userId;
  bool testMode = false;
  // Network-side revenue collection; the SDK collects unless told otherwise.
  bool collectAutomatically = true;
  int flushIntervalSeconds = 60;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  virtual void initialize(const InitOptions& options) = 0;
  virtual void addExtraUserId(const std::string& userId) = 0;
  virtual void changeUserId(const std::string& userId) = 0;
};

}  // namespace game::adrevenue
