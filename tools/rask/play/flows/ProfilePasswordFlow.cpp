/*
 * Changes the password from the lobby's account settings instead of the login scene: the current
 * password goes in once and the new one twice, and after the confirming press the shared steps
 * wait for the save and close the settings.
 */
#include "game/lobby/LobbyScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LobbySteps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow ProfilePasswordFlow(const PlayerAccount& account) {
  using Paths = LobbyScenePaths;
  Flow flow("password-change");
  lobby::OpenAccountSettings(flow);
  flow.Then(TypeInto(Paths::CurrentPassword, account.Password, true));
  flow.Then(TypeInto(Paths::NewPassword, account.NewPassword, true));
  flow.Then(TypeInto(Paths::RepeatPassword, account.NewPassword, true));
  flow.Then(Press(Paths::ConfirmPassword));
  lobby::AwaitSavedAndClose(flow);
  return flow;
}

}  // namespace rask::play
