#pragma once
// The framework's password recovery panel, in two steps. Step 1 takes the
// user name and e-mail address, keeps the user name and asks the login scene
// to have a reset key mailed. Step 2 takes the key from the e-mail and the
// new password (typed twice) and asks the login scene to reset it.
//
// The key is checked by the server, which generated and mailed it; the panel
// only refuses an empty one, since a key the client could compare with is a
// key the client already knows.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"

namespace rask {

class ke_ResetPasswordPanel : public engine::Component {
 public:
  static constexpr const char* MissingRequestFieldsMessage = "Please enter your user name and email address.";
  static constexpr const char* WrongKeyMessage = "Wrong Reset Key.";
  static constexpr const char* LostUserMessage = "Has logged out, please try again";
  static constexpr const char* EmptyPasswordMessage = "Please enter your new password.";
  static constexpr const char* PasswordsDifferMessage = "The passwords do not match.";
  // The panel of the scene that asks for user name and e-mail again.
  static constexpr int RequestPanel = 6;

  // Step 1.
  engine::Ref<engine::ui::InputField> UserNameInput;
  engine::Ref<engine::ui::InputField> EmailInput;
  engine::Ref<engine::ui::Button> RequestButton;
  // Step 2.
  engine::Ref<engine::ui::InputField> KeyInput;
  engine::Ref<engine::ui::InputField> NewPasswordInput;
  engine::Ref<engine::ui::InputField> ConfirmPasswordInput;
  engine::Ref<engine::ui::Button> ResetButton;

  // Step 1 from the fields. False (message shown) when either is empty.
  bool RequestKey();
  bool RequestKey(const std::string& user, const std::string& email);
  // Step 2 from the fields. Refuses an empty key ("Wrong Reset Key."),
  // sends the player back to panel 6 when no user name is kept, refuses an
  // empty or mistyped new password; otherwise clears the status line and
  // calls the login scene's ResetPassword with the kept user name.
  bool Reset();
  bool Reset(const std::string& key, const std::string& pass, const std::string& confirm);

  // The user name of the last step 1; empty when none was made.
  const std::string& KeptUserName() const { return userName; }
  void ForgetUserName() { userName.clear(); }

 protected:
  void Awake() override;

 private:
  std::string userName;
};

}  // namespace rask
