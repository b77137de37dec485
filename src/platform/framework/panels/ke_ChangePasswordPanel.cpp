/*
 * Wires two buttons to opening the panel and to changing the password. The Change without
 * arguments reads the input fields and hands their texts to the other overload, which checks them
 * and passes the request to the login scene host.
 */
#include "platform/framework/panels/ke_ChangePasswordPanel.h"

#include "platform/framework/panels/LoginSceneHost.h"

namespace rask {

namespace {
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
  return field ? field->GetText() : std::string();
}
}  // namespace

void ke_ChangePasswordPanel::Awake() {
  // The listeners hold a Ref instead of a bare this, so a click after the panel is gone finds null
  // and does nothing.
  const engine::Ref<ke_ChangePasswordPanel> self(this);
  if (auto* button = OpenButton.Get()) {
    button->onClick.AddListener([self] {
      if (auto* panel = self.Get()) panel->Open();
    });
  }
  if (auto* button = ChangeButton.Get()) {
    button->onClick.AddListener([self] {
      if (auto* panel = self.Get()) panel->Change();
    });
  }
}

void ke_ChangePasswordPanel::Open() {
  if (LoginSceneHost* host = FindLoginSceneHost(*this)) host->ChangePanel(PanelIndex);
}

bool ke_ChangePasswordPanel::Change() {
  // Without a confirm field the new password stands in for its own confirmation, so the later
  // comparison passes.
  return Change(TextOf(CurrentPasswordInput), TextOf(NewPasswordInput),
                ConfirmPasswordInput ? TextOf(ConfirmPasswordInput) : TextOf(NewPasswordInput));
}

bool ke_ChangePasswordPanel::Change(const std::string& pass, const std::string& newpass,
                                    const std::string& confirm) {
  LoginSceneHost* host = FindLoginSceneHost(*this);
  if (host == nullptr) {
    engine::LogError("The change-password panel has no login scene to change the password with.");
    return false;
  }
  if (pass.empty() || newpass.empty()) {
    host->SetLogText(EmptyFieldsMessage);
    return false;
  }
  if (newpass != confirm) {
    host->SetLogText(PasswordsDifferMessage);
    return false;
  }
  host->ChangePassword(pass, newpass);
  // True means the request was handed to the host, not that the password has changed.
  return true;
}

}  // namespace rask
