#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow RememberedSignInFlow(const std::string& nickName) {
  Flow flow("remembered-sign-in");
  // Quitting without signing out keeps the remembered session on the device.
  flow.Then(RestartGame());
  login::AwaitSignedIn(flow, nickName);
  return flow;
}

}  // namespace rask::play
