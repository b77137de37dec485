/*
 * Restarts the game, checks that the sign-in panel comes up with nobody signed in and no status
 * text, then signs in.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow SignInNewPasswordFlow(const PlayerAccount& account, const std::string& nickName) {
  Flow flow("sign-in-new-password");
  flow.Then(RestartGame());
  // Signed out: nothing is remembered, so the start-up leaves the panel alone.
  login::AwaitSignInPanel(flow);
  flow.Then(WaitUntil("the sign-in panel is empty", [](PlayerSession& player) {
    return !login::IsShown(player, LoginScenePaths::SignedIn) &&
           TextAt(player.Engine(), LoginScenePaths::StatusLine).empty();
  }));
  // This passes only when the account's password was changed to NewPassword earlier in the run.
  login::SignIn(flow, account.UserName, account.NewPassword);
  login::AwaitSignedIn(flow, nickName);
  return flow;
}

}  // namespace rask::play
