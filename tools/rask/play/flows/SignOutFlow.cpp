/*
 * Presses sign-out and waits for the sign-in button to return, then for the remembered login to
 * leave the stored settings, whose key starts with the product name.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow SignOutFlow() {
  Flow flow("sign-out");
  flow.Then(Press(LoginScenePaths::SignOutButton));
  flow.Then(WaitForObject(LoginScenePaths::SignInButton));
  flow.Then(WaitUntil("the remembered session is forgotten", [](PlayerSession& player) {
    engine::Engine& engine = player.Engine();
    return !engine.StoredSettings().HasKey(engine.ProductName() + ".login.remember");
  }));
  return flow;
}

}  // namespace rask::play
