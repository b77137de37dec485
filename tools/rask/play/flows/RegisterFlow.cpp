#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/ConfirmEmail.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow RegisterFlow(const PlayerAccount& account, bool remember, std::shared_ptr<Mailbox> mailbox) {
  Flow flow("register");
  // The sign-in that the registration starts reads the sign-in panel's toggle.
  flow.Then(SetToggle(LoginScenePaths::SignInRemember, remember));
  login::Register(flow, account);
  // "Register success!" gives way within the frame to the sign-in it starts,
  // which a server that wants the address confirmed first refuses.
  login::ConfirmEmailWhenAsked(flow, account, std::move(mailbox), [&account](Flow& again) {
    login::SignIn(again, account.UserName, account.Password);
  });
  login::AwaitSignedIn(flow, account.NickName);
  return flow;
}

}  // namespace rask::play
