#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow RegisterFlow(const PlayerAccount& account, bool remember) {
  Flow flow("register");
  // The sign-in that the registration starts reads the sign-in panel's toggle.
  flow.Then(SetToggle(LoginScenePaths::SignInRemember, remember));
  login::Register(flow, account);
  // "Register success!" gives way within the frame to the sign-in it starts.
  login::AwaitSignedIn(flow, account.NickName);
  return flow;
}

}  // namespace rask::play
