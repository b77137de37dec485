#pragma once
// The framework's sign-in panel: user name and password fields, a remember
// toggle and the sign-in button. It refuses empty fields before it asks the
// login scene to sign in, keeps the signed-in record it is handed, and, when
// the settings remember user names only, fills the name in at start and
// stores it after a successful sign-in.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Toggle.h"

namespace rask {

class ke_SignInPanel : public engine::Component {
 public:
  static constexpr const char* EmptyFieldsMessage = "Please enter your user name and password.";

  engine::Ref<engine::ui::InputField> UserNameInput;
  engine::Ref<engine::ui::InputField> PasswordInput;
  engine::Ref<engine::ui::Toggle> RememberToggle;
  // Wired to SignIn() at creation when set.
  engine::Ref<engine::ui::Button> SignInButton;

  // The login name of the signed-in player; empty until a sign-in succeeded.
  std::string SignedInUser;

  // The button: signs in with what the fields hold.
  bool SignIn();
  // Refuses (false, message in the status line) when either is empty;
  // otherwise hands both to the login scene's Login and returns true. Used
  // by the button and by the start-up's remembered sign-in.
  bool SignIn(const std::string& user, const std::string& pass);
  // The login scene tells the panel whose sign-in succeeded. With the
  // toggle on, the user name is kept for the next start.
  void SetUserInfo(const std::string& loginName);
  // The remember toggle is on (false without a toggle).
  bool RememberMe() const;
  // Empties both fields and forgets the signed-in player (sign-out).
  void ClearFields();

 protected:
  void Awake() override;
  void Start() override;

 private:
  // The user name of the last sign-in this panel started.
  std::string lastUserName;
};

}  // namespace rask
