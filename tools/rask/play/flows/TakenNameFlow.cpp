#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow TakenNameFlow(const PlayerAccount& account) {
  Flow flow("taken-name");
  login::Register(flow, account);
  // Code 3: the name exists. Its message gives way within the frame to the
  // sign-in the game starts with what was typed, so only that shows.
  login::AwaitSignedIn(flow, account.NickName, {login::refusal::NameTaken});
  return flow;
}

}  // namespace rask::play
