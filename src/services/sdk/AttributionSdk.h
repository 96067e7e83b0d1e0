#pragma once
// The install-attribution SDK: one instance per API key, connected once at start-up.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game::attribution {

class Instance {
 public:
  virtual ~Instance() = default;
  virtual void connect() = 0;
  // The same, and hands a deferred deep link to the callback when the install came with one.
  virtual void connect(std::function<void(const std::string& deepLink)> onDeferredDeepLink) = 0;
};

class Sdk {
 public:
  virtual ~Sdk() = default;
  // The same key gives the same instance.
  virtual std::shared_ptr<Instance> instanceForKey(
      const std::string& apiKey, const std::optional<std::string>& sharedSecret) = 0;
};

}  // namespace game::attribution
