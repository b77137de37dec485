#include "game/LoginScene.h"
#include "platform/sdk/LocalFacebookSdk.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/ConfirmEmail.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

void SignInWithFacebook(Flow& flow, const std::shared_ptr<sdk::LocalFacebookSdk>& facebook) {
  flow.Then(Press(LoginScenePaths::FacebookButton));
  // Facebook's own screens cover the game; the player accepts there.
  flow.Then(WaitUntil("wait for Facebook's log-in screens",
                      [facebook](PlayerSession&) { return facebook->IsCovering(); }));
  flow.Then(Do("accept the Facebook log-in", [facebook](PlayerSession& player) {
    player.Note("action", "accept the Facebook log-in");
    return facebook->Accept() ? StepResult::Done()
                              : StepResult::Fail("the Facebook log-in screens went away");
  }));
}

}  // namespace

Flow FacebookFlow(const char* name, const PlayerAccount& account,
                  std::shared_ptr<sdk::LocalFacebookSdk> facebook, std::shared_ptr<Mailbox> mailbox) {
  Flow flow(name);
  SignInWithFacebook(flow, facebook);
  // The game registers the Facebook account; one registered before is
  // answered "taken", and the game signs in instead.
  const std::vector<std::string> allowed = {login::refusal::NameTaken};
  login::ConfirmEmailWhenAsked(
      flow, account, std::move(mailbox), [&facebook](Flow& again) { SignInWithFacebook(again, facebook); },
      allowed);
  // The game account's nick is the Facebook name.
  login::AwaitSignedIn(flow, account.NickName, allowed);
  return flow;
}

}  // namespace rask::play
