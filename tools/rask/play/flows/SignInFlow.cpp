/*
 * Builds a named flow that signs in with the given credentials, then waits until the game shows
 * that nickname signed in.
 */
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow SignInFlow(const char* name, const std::string& userName, const std::string& password,
                const std::string& nickName) {
  Flow flow(name);
  login::SignIn(flow, userName, password);
  login::AwaitSignedIn(flow, nickName);
  return flow;
}

}  // namespace rask::play
