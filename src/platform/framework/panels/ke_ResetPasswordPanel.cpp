/*
 * Two button presses drive a password reset through the login scene host, which is looked up
 * afresh for each step. The request step stores the user name in userName and the reset step reads
 * it back, so a reset gets through only after a request has passed its checks. Both steps test
 * their input in order, show the first failure in the status line and return false. A return of
 * true says only that the host was called.
 */
#include "platform/framework/panels/ke_ResetPasswordPanel.h"

#include "platform/framework/panels/LoginSceneHost.h"

namespace rask {

namespace {
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
  return field ? field->GetText() : std::string();
}
}  // namespace

void ke_ResetPasswordPanel::Awake() {
  const engine::Ref<ke_ResetPasswordPanel> self(this);
  if (auto* button = RequestButton.Get()) {
    button->onClick.AddListener([self] {
      if (auto* panel = self.Get()) panel->RequestKey();
    });
  }
  if (auto* button = ResetButton.Get()) {
    button->onClick.AddListener([self] {
      if (auto* panel = self.Get()) panel->Reset();
    });
  }
}

bool ke_ResetPasswordPanel::RequestKey() { return RequestKey(TextOf(UserNameInput), TextOf(EmailInput)); }

bool ke_ResetPasswordPanel::RequestKey(const std::string& user, const std::string& email) {
  LoginSceneHost* host = FindLoginSceneHost(*this);
  if (host == nullptr) {
    engine::LogError("The reset panel has no login scene to ask for a reset key.");
    return false;
  }
  if (user.empty() || email.empty()) {
    host->SetLogText(MissingRequestFieldsMessage);
    return false;
  }
  // Stored only after both checks, so a refused request leaves the earlier name in place.
  userName = user;
  host->RequestNewPassword(user, email);
  return true;
}

bool ke_ResetPasswordPanel::Reset() {
  // Without a confirm field the new password serves as its own confirmation, so the comparison
  // always holds.
  return Reset(TextOf(KeyInput), TextOf(NewPasswordInput),
               ConfirmPasswordInput ? TextOf(ConfirmPasswordInput) : TextOf(NewPasswordInput));
}

bool ke_ResetPasswordPanel::Reset(const std::string& key, const std::string& pass,
                                  const std::string& confirm) {
  LoginSceneHost* host = FindLoginSceneHost(*this);
  if (host == nullptr) {
    engine::LogError("The reset panel has no login scene to reset the password with.");
    return false;
  }
  if (key.empty()) {
    host->SetLogText(WrongKeyMessage);
    return false;
  }
  // No name is kept before the first request or after ForgetUserName, and the host needs one along
  // with the key.
  if (userName.empty()) {
    host->ChangePanel(RequestPanel);
    host->SetLogText(LostUserMessage);
    return false;
  }
  if (pass.empty()) {
    host->SetLogText(EmptyPasswordMessage);
    return false;
  }
  if (pass != confirm) {
    host->SetLogText(PasswordsDifferMessage);
    return false;
  }
  host->SetLogText("");
  host->ResetPassword(userName, pass, key);
  return true;
}

}  // namespace rask
