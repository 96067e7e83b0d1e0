#pragma once
// Install-attribution and ad-revenue SDKs that only record what they were asked, for the desktop
// build (nothing leaves the machine) and for checks in tests and the driver.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/sdk/AdRevenueSdk.h"
#include "services/sdk/AttributionSdk.h"

namespace game::sim {

class SimulatedAttribution final : public attribution::Sdk {
 public:
  class Instance final : public attribution::Instance {
   public:
    void connect() override { ++connects; }
    void connect(std::function<void(const std::string&)> onDeferredDeepLink) override {
      ++deepLinkConnects;
      // A desktop install never comes through a link.
      (void)onDeferredDeepLink;
    }
    int connects = 0;
    int deepLinkConnects = 0;
  };

  struct Request {
    std::string apiKey;
    std::optional<std::string> sharedSecret;
  };

  std::shared_ptr<attribution::Instance> instanceForKey(
      const std::string& apiKey, const std::optional<std::string>& sharedSecret) override;

  const std::vector<Request>& requests() const { return requests_; }
  // The instance made for that key, or null.
  std::shared_ptr<Instance> instance(const std::string& apiKey) const;

 private:
  std::vector<Request> requests_;
  std::map<std::string, std::shared_ptr<Instance>> instances_;
};

class SimulatedAdRevenue final : public adrevenue::Sdk {
 public:
  void initialize(const adrevenue::InitOptions& options) override { inits_.push_back(options); }
  void addExtraUserId(const std::string& userId) override { extraUserIds_.push_back(userId); }
  void changeUserId(const std::string& userId) override { userIds_.push_back(userId); }

  const std::vector<adrevenue::InitOptions>& inits() const { return inits_; }
  const std::vector<std::string>& extraUserIds() const { return extraUserIds_; }
  const std::vector<std::string>& changedUserIds() const { return userIds_; }

 private:
  std::vector<adrevenue::InitOptions> inits_;
  std::vector<std::string> extraUserIds_;
  std::vector<std::string> userIds_;
};

}  // namespace game::sim
