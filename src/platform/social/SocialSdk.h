#pragma once
// The social and app-events SDK: initialise once, then report each activation of the app.
#include <functional>
#include <optional>
#include <string>

namespace game::social {

class Sdk {
 public:
  using InitCallback = std::function<void()>;
  // Told when the SDK covers (false) or uncovers (true) the game's view.
  using HideCallback = std::function<void(bool gameShown)>;

  virtual ~Sdk() = default;
  // Runs onInitComplete when initialisation has ended, whether or not it succeeded; ask
  // isInitialised() for the outcome.
  virtual void initialise(InitCallback onInitComplete, HideCallback onHideGame,
                          std::optional<std::string> authResponse) = 0;
  virtual bool isInitialised() const = 0;
  virtual void reportActivation() = 0;
};

}  // namespace game::social
