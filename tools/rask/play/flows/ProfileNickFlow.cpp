/*
 * Changes the nickname through the lobby's account settings and follows it to two labels, the
 * profile's and the player's, before the shared steps wait for the save and close the settings.
 */
#include "game/lobby/LobbyScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LobbySteps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow ProfileNickFlow(const PlayerAccount& account) {
  using Paths = LobbyScenePaths;
  Flow flow("profile-nick");
  lobby::OpenAccountSettings(flow);
  flow.Then(PressUntilShown(Paths::ChangeNameButton, Paths::NewNick));
  flow.Then(TypeInto(Paths::NickPassword, account.Password, true));
  flow.Then(TypeInto(Paths::NewNick, account.NewNickName));
  flow.Then(Press(Paths::ConfirmNick));
  // ServerWait bounds this wait because the new name depends on the server's answer.
  flow.Then(WaitForText(Paths::ProfileName, account.NewNickName, login::ServerWait));
  flow.Then(WaitForText(Paths::PlayerName, account.NewNickName));
  lobby::AwaitSavedAndClose(flow);
  return flow;
}

}  // namespace rask::play
