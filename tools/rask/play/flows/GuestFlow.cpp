/*
 * Presses the login scene's guest button, then waits until no scene load is pending and the active
 * scene is valid with a build index other than 0.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow GuestFlow() {
  Flow flow("guest");
  flow.Then(Press(LoginScenePaths::GuestButton));
  flow.Then(WaitUntil(
      "wait for the main menu as a guest",
      [](PlayerSession& player) {
        const auto& scenes = player.Engine().GetScenes();
        return !scenes.HasPendingLoad() && scenes.ActiveScene().IsValid() &&
               scenes.ActiveScene().BuildIndex != 0;
      },
      login::ServerWait));
  return flow;
}

}  // namespace rask::play
