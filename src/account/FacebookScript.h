#pragma once
// Sign-in with a Facebook account. The player logs in with Facebook, the
// game asks the Graph API for the player's name and e-mail address and then
// registers (or, for a returning player, signs in) a game account: user
// name = e-mail address, nick = Facebook name, password = the deployment's
// SocialSignUpPassword, and after those fields the Facebook access token,
// which the game's server checks: the account belongs to the Facebook user,
// not to whoever knows the shared password. While Facebook's screens cover
// the game the game's time scale is 0.

#include <string>

#include "account/ke_LoginPro.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/FacebookSdk.h"

namespace rask {

class FacebookScript : public engine::Component {
 public:
  // Environment variable read when the engine has no deployment value.
  static constexpr const char* PasswordVariable = "RASK_SOCIAL_SIGNUP_PASSWORD";

  engine::Ref<ke_LoginPro> link_;
  // The password field of every account made this way, for servers that do
  // not check the token; must match what such a server expects. No value is
  // built in and it is never logged. Taken at creation from SetDeployment,
  // else the environment.
  std::string SocialSignUpPassword;

  // The deployment's password for an engine's social sign-ups.
  static void SetDeployment(engine::Engine& engine, std::string socialSignUpPassword);

  // The Facebook button: starts the Facebook log-in.
  void FacebookLogin();
  // The SDK's answer to the log-in.
  void AuthCallback(const sdk::LoginResult& result);
  // Asks for the profile when the SDK reports a logged-in player (it reads
  // the SDK's state; the argument is not used).
  void DealWithFbMenus(bool isLoggedIn);
  // The SDK's answer to the profile query: registers the account with the
  // current access token.
  void DisplayInfo(const sdk::GraphResult& result);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace rask
