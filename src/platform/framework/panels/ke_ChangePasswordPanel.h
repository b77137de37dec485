#pragma once
// The framework's change-password panel: the current password and the new
// one typed twice. Opening it shows panel 5 of the login scene; its button
// asks the login scene to change the password once the fields pass.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"

namespace rask {

class ke_ChangePasswordPanel : public engine::Component {
 public:
  static constexpr const char* EmptyFieldsMessage = "Please enter your current and your new password.";
  static constexpr const char* PasswordsDifferMessage = "The passwords do not match.";
  static constexpr int PanelIndex = 5;

  engine::Ref<engine::ui::InputField> CurrentPasswordInput;
  engine::Ref<engine::ui::InputField> NewPasswordInput;
  engine::Ref<engine::ui::InputField> ConfirmPasswordInput;
  // Wired at creation when set.
  engine::Ref<engine::ui::Button> OpenButton;
  engine::Ref<engine::ui::Button> ChangeButton;

  // Shows the panel (panel 5 of the login scene).
  void Open();
  // From the fields: refuses empty fields and differing new passwords (the
  // reason in the status line), else calls the login scene's ChangePassword.
  bool Change();
  bool Change(const std::string& pass, const std::string& newpass, const std::string& confirm);

 protected:
  void Awake() override;
};

}  // namespace rask
