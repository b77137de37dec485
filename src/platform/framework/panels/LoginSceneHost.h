#pragma once
// What the framework's account panels call on the login scene controller.
// The controller (ke_LoginPro) implements it; the panels find it among
// their ancestors or, failing that, in the loaded scenes, so the framework
// does not depend on the account session.

#include <cstdint>
#include <optional>
#include <string>

namespace rask::engine {
class Component;
}

namespace rask {

// What the sign-up panel checks before it registers, as the account settings
// set it.
struct SignUpRules {
  bool FilterUserNames = false;
  std::int64_t MinPasswordLength = 0;
  bool RequiredEmailVerification = false;
};

class LoginSceneHost {
 public:
  virtual ~LoginSceneHost() = default;

  // Starts a sign-in; does nothing while another account request runs.
  virtual void Login(const std::string& user, const std::string& pass) = 0;
  // Starts a registration; does nothing while another account request runs.
  virtual void SinUp(const std::string& user, const std::string& nick, const std::string& pass,
                     const std::string& email) = 0;
  // Asks the server to mail a reset key.
  virtual void RequestNewPassword(const std::string& user, const std::string& email) = 0;
  // Sets a new password with the reset key the player typed from the e-mail.
  virtual void ResetPassword(const std::string& user, const std::string& pass, const std::string& key) = 0;
  // Changes the signed-in player's password.
  virtual void ChangePassword(const std::string& pass, const std::string& newpass) = 0;
  // Shows panel id of the scene (with the transition).
  virtual void ChangePanel(int id) = 0;
  // The scene's status line.
  virtual void SetLogText(const std::string& text) = 0;

  // The registration rules; none when the scene has no account settings.
  virtual std::optional<SignUpRules> GetSignUpRules() = 0;
  // The user name holds a word of the settings' name filter.
  virtual bool IsFilteredName(const std::string& user) = 0;
  // The user name kept for the sign-in panel; empty unless the settings
  // remember user names only.
  virtual std::string RememberedUserName() = 0;
  // Keeps the user name for the next start; nothing unless the settings
  // remember user names only.
  virtual void RememberUserName(const std::string& user) = 0;
};

// The host above `panel` (itself included), else the first one in the loaded
// scenes; null when the scene has none.
LoginSceneHost* FindLoginSceneHost(const engine::Component& panel);

}  // namespace rask
