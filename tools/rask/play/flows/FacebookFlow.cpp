#include "game/LoginScene.h"
#include "platform/sdk/LocalFacebookSdk.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow FacebookFlow(const char* name, const PlayerAccount& account,
                  std::shared_ptr<sdk::LocalFacebookSdk> facebook) {
  Flow flow(name);
  flow.Then(Press(LoginScenePaths::FacebookButton));
  // Facebook's own screens cover the game; the player accepts there.
  flow.Then(WaitUntil("wait for Facebook's log-in screens",
                      [facebook](PlayerSession&) { return facebook->IsCovering(); }));
  flow.Then(Do("accept the Facebook log-in", [facebook](PlayerSession& player) {
    player.Note("action", "accept the Facebook log-in");
    return facebook->Accept() ? StepResult::Done()
                              : StepResult::Fail("the Facebook log-in screens went away");
  }));
  // The game account's nick is the Facebook name.
  login::AwaitSignedIn(flow, account.NickName);
  return flow;
}

}  // namespace rask::play
