#include "game/LoginScene.h"
#include "game/lobby/LobbyScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LobbySteps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow ProfileSignOutFlow() {
  using Paths = LobbyScenePaths;
  Flow flow("profile-sign-out");
  flow.Then(PressUntilShown(Paths::ProfileButton, Paths::SignOutButton));
  flow.Then(Press(Paths::SignOutButton));
  // The login scene starts again; the sign-out forgot the remembered session,
  // so the sign-in panel is the player's.
  login::AwaitSignInPanel(flow);
  flow.Then(WaitUntil("no sign-in in flight", [](PlayerSession& player) {
    return !login::IsShown(player, LoginScenePaths::LoadingUI);
  }));
  return flow;
}

}  // namespace rask::play
