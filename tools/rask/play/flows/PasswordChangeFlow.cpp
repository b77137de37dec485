/*
 * Scripts a password change from the login scene's form, taking the current and the new password
 * from the account, and ends once the success status and then the sign-out button have appeared.
 */
#include "game/LoginScene.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

Flow PasswordChangeFlow(const PlayerAccount& account) {
  using Paths = LoginScenePaths;
  Flow flow("password-change");
  flow.Then(Press(Paths::ChangePasswordButton));
  flow.Then(WaitForObject(Paths::ChangeButton));
  flow.Then(TypeInto(Paths::ChangeCurrent, account.Password, true));
  flow.Then(TypeInto(Paths::ChangeNew, account.NewPassword, true));
  // NewPassword goes into both fields, so the form gets a matching pair.
  flow.Then(TypeInto(Paths::ChangeConfirm, account.NewPassword, true));
  flow.Then(Press(Paths::ChangeButton));
  flow.Then(login::AwaitStatus("your password has been changed successfully."));
  flow.Then(WaitForObject(Paths::SignOutButton));
  return flow;
}

}  // namespace rask::play
