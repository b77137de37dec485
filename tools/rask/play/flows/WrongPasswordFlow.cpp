/*
 * Signs in with an "x" appended to the password, waits for the refusal's status text, then signs
 * in properly to show the account still works.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow WrongPasswordFlow(const PlayerAccount& account) {
  Flow flow("wrong-password");
  login::SignIn(flow, account.UserName, account.Password + "x");
  flow.Then(login::AwaitStatus("Password is incorrect!"));
  login::SignIn(flow, account.UserName, account.Password);
  login::AwaitSignedIn(flow, account.NickName);
  return flow;
}

}  // namespace rask::play
