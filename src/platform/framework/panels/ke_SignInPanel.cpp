#include "platform/framework/panels/ke_SignInPanel.h"

#include "backend/ke_LoginProDataBase.h"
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
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || settings->rememberMeBehave != RememberMeBehave::RememberUserName) return;
  const std::string remembered = settings->RememberCredentials();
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
  if (user.empty() || pass.empty()) {
    if (host != nullptr) host->SetLogText(EmptyFieldsMessage);
    return false;
  }
  if (host == nullptr) {
    engine::LogError("The sign-in panel has no login scene to sign in with.");
    return false;
  }
  lastUserName = user;
  host->Login(user, pass);
  return true;
}

void ke_SignInPanel::SetUserInfo(std::shared_ptr<LoginUserInfo> info) {
  engine::Engine::Scope scope(GetEngine());
  UserInfo = std::move(info);
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || settings->rememberMeBehave != RememberMeBehave::RememberUserName) return;
  if (RememberMe() && UserInfo) {
    // The name as the player typed it: that is what the field shows next time.
    settings->SetRememberCredentials(lastUserName.empty() ? UserInfo->LoginName : lastUserName);
  }
}

bool ke_SignInPanel::RememberMe() const { return RememberToggle && RememberToggle->IsOn(); }

void ke_SignInPanel::ClearFields() {
  if (auto* field = UserNameInput.Get()) field->SetText("");
  if (auto* field = PasswordInput.Get()) field->SetText("");
  UserInfo.reset();
  lastUserName.clear();
}

}  // namespace rask
