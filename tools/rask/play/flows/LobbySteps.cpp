/*
 * Appends the steps that open the profile window's settings and leave it again after a save.
 */
#include "tools/rask/play/flows/LobbySteps.h"

#include "game/lobby/LobbyScene.h"
#include "tools/rask/play/PlayerSession.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play::lobby {

using Paths = LobbyScenePaths;

void OpenAccountSettings(Flow& flow) {
  flow.Then(PressUntilShown(Paths::ProfileButton, Paths::SettingsButton));
  flow.Then(PressUntilShown(Paths::SettingsButton, Paths::Settings));
}

void AwaitSavedAndClose(Flow& flow) {
  flow.Then(WaitForObject(Paths::SuccessOk, login::ServerWait));
  flow.Then(Press(Paths::SuccessOk));
  // The button toggles, so this press closes the window only while it is still open; the wait
  // below confirms that it went.
  flow.Then(Press(Paths::ProfileButton));
  flow.Then(WaitUntil("the profile window is closed", [](PlayerSession& player) {
    return FindActive(player.Engine(), Paths::ProfileWindow) == nullptr;
  }));
}

}  // namespace rask::play::lobby
