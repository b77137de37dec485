/*
 * Builds the flow that waits for the sign-in panel after the game starts.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow StartupFlow() {
  Flow flow("startup");
  login::AwaitSignInPanel(flow);
  return flow;
}

}  // namespace rask::play
