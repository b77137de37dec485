#pragma once
// The framework's sign-up panel: user name, nick name, password (typed twice)
// and e-mail address. It checks them before it asks the login scene to
// register: nothing required is empty, the user name passes the settings'
// name filter, the password is long enough (counted in characters, not
// bytes) and typed the same twice, and an e-mail address is given when the
// settings require verification.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"

namespace rask {

class ke_SignUpPanel : public engine::Component {
 public:
  static constexpr const char* EmptyFieldsMessage = "Please fill in your user name, nick name and password.";
  static constexpr const char* FilteredNameMessage =
      "This user name is not allowed, please choose another one.";
  static constexpr const char* ShortPasswordMessage = "The password needs at least {0} characters.";
  static constexpr const char* PasswordsDifferMessage = "The passwords do not match.";
  static constexpr const char* EmailRequiredMessage = "Please enter your email address.";

  engine::Ref<engine::ui::InputField> UserNameInput;
  engine::Ref<engine::ui::InputField> NickNameInput;
  engine::Ref<engine::ui::InputField> PasswordInput;
  // Optional: without it the password is typed once.
  engine::Ref<engine::ui::InputField> ConfirmPasswordInput;
  engine::Ref<engine::ui::InputField> EmailInput;
  // Wired to SignUp() at creation when set.
  engine::Ref<engine::ui::Button> SignUpButton;

  // The button: checks the fields and, when they pass, calls the login
  // scene's SinUp. False (with the reason in the status line) otherwise.
  bool SignUp();

 protected:
  void Awake() override;
};

}  // namespace rask
