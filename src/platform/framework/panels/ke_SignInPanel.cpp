/*
 * Passes typed credentials to the login scene host and handles the remembered user name at both
 * ends. Start fetches that name from the host, SignIn notes the typed one in lastUserName, and
 * SetUserInfo gives it to the host to keep.
 */
#include "platform/framework/panels/ke_SignInPanel.h"

#include "platform/framework/panels/LoginSceneHost.h"

namespace rask {

void ke_SignInPanel::Awake() {
  if (auto* button = SignInButton.Get()) {
    button->onClick.AddListener([self = engine::Ref<ke_SignInPanel>(this)] {
      if (auto* panel = self.Get()) panel->SignIn();
    });
  }
}

void ke_SignInPanel::Start() {
  LoginSceneHost* host = FindLoginSceneHost(*this);
  if (host == nullptr) return;
  const std::string remembered = host->RememberedUserName();
  // With nothing remembered, the field and the toggle stay as the scene set them.
  if (remembered.empty()) return;
  if (auto* field = UserNameInput.Get()) field->SetText(remembered);
  if (auto* toggle = RememberToggle.Get()) toggle->SetIsOn(true);
}

bool ke_SignInPanel::SignIn() {
  const std::string user = UserNameInput ? UserNameInput->GetText() : std::string();
  const std::string pass = PasswordInput ? PasswordInput->GetText() : std::string();
  return SignIn(user, pass);
}

bool ke_SignInPanel::SignIn(const std::string& user, const std::string& pass) {
  engine::Engine::Scope scope(GetEngine());
  LoginSceneHost* host = FindLoginSceneHost(*this);
  // Tested before the host, so empty input is refused without an error in the log even when there
  // is no host.
  if (user.empty() || pass.empty()) {
    if (host != nullptr) host->SetLogText(EmptyFieldsMessage);
    return false;
  }
  if (host == nullptr) {
    engine::LogError("The sign-in panel has no login scene to sign in with.");
    return false;
  }
  // Set before Login, so the name is in place even if SetUserInfo is called from within that call.
  lastUserName = user;
  host->Login(user, pass);
  return true;
}

void ke_SignInPanel::SetUserInfo(const std::string& loginName) {
  engine::Engine::Scope scope(GetEngine());
  SignedInUser = loginName;
  LoginSceneHost* host = FindLoginSceneHost(*this);
  if (host != nullptr && RememberMe() && !SignedInUser.empty()) {
    // The name as the player typed it: that is what the field shows next time.
    host->RememberUserName(lastUserName.empty() ? SignedInUser : lastUserName);
  }
}

bool ke_SignInPanel::RememberMe() const { return RememberToggle && RememberToggle->IsOn(); }

// Leaves the toggle and the name remembered by the host untouched.
void ke_SignInPanel::ClearFields() {
  if (auto* field = UserNameInput.Get()) field->SetText("");
  if (auto* field = PasswordInput.Get()) field->SetText("");
  SignedInUser.clear();
  lastUserName.clear();
}

}  // namespace rask
