/*
 * Turns a press of the sign-up button into one registration call on the login scene host, or into
 * one message saying why not. SignUp asks the host for its rules on each press, reads the fields
 * and runs the checks in a fixed order, where the first failure wins. Fixed texts go through
 * refusal and the text with a number is built in message; a non-empty message stops the
 * registration.
 */
#include "platform/framework/panels/ke_SignUpPanel.h"

#include <optional>
#include <string_view>

#include "platform/framework/panels/LoginSceneHost.h"

namespace rask {

namespace {
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
  return field ? field->GetText() : std::string();
}

// Replaces the first {0} only, and returns a pattern without one unchanged. A count of 8 turns
// ShortPasswordMessage into "The password needs at least 8 characters."
std::string FormatCount(std::string_view pattern, std::int64_t count) {
  std::string text(pattern);
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(count));
  return text;
}
}  // namespace

void ke_SignUpPanel::Awake() {
  if (auto* button = SignUpButton.Get()) {
    button->onClick.AddListener([self = engine::Ref<ke_SignUpPanel>(this)] {
      if (auto* panel = self.Get()) panel->SignUp();
    });
  }
}

bool ke_SignUpPanel::SignUp() {
  engine::Engine::Scope scope(GetEngine());
  LoginSceneHost* host = FindLoginSceneHost(*this);
  const std::optional<SignUpRules> rules = host != nullptr ? host->GetSignUpRules() : std::nullopt;
  if (host == nullptr || !rules) {
    engine::LogError("The sign-up panel has no login scene or account settings to register with.");
    return false;
  }
  const std::string user = TextOf(UserNameInput);
  const std::string nick = TextOf(NickNameInput);
  const std::string pass = TextOf(PasswordInput);
  const std::string email = TextOf(EmailInput);

  const char* refusal = nullptr;
  std::string message;
  // The e-mail address is left out here because only some rules require it; the last check covers
  // that.
  if (user.empty() || nick.empty() || pass.empty()) {
    refusal = EmptyFieldsMessage;
  } else if (rules->FilterUserNames && host->IsFilteredName(user)) {
    refusal = FilteredNameMessage;
  } else if (static_cast<std::int64_t>(engine::ui::CharacterCount(pass)) < rules->MinPasswordLength) {
    message = FormatCount(ShortPasswordMessage, rules->MinPasswordLength);
  } else if (ConfirmPasswordInput && ConfirmPasswordInput->GetText() != pass) {
    refusal = PasswordsDifferMessage;
  } else if (rules->RequiredEmailVerification && email.empty()) {
    refusal = EmailRequiredMessage;
  }
  if (refusal != nullptr) message = refusal;
  if (!message.empty()) {
    host->SetLogText(message);
    return false;
  }
  host->SinUp(user, nick, pass, email);
  return true;
}

}  // namespace rask
