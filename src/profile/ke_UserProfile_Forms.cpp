// The profile window's two forms: the nick-name change and the password
// change, each re-confirming the player with the password typed at sign-in,
// and the message line that shows why a form was refused.

#include <utility>

#include "account/LoginErrorMessage.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "profile/ke_UserProfile.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

constexpr const char* PasswordMismatch = "Password doesn't match!";
constexpr const char* NewPasswordMismatch = "New password doesn't match!";
constexpr int MinNickCharacters = 3;

std::string TextOf(const engine::Ref<engine::ui::InputField>& input) {
  const auto* field = input.Get();
  return field != nullptr ? field->GetText() : std::string();
}

// The typed password re-confirms the player only against a password that was
// really typed at sign-in; an empty one (nobody signed in with a password)
// confirms nobody.
bool ConfirmsPlayer(const ke_DataBase& store, const std::string& typed) {
  return !store.CacheAccessToken().empty() && typed == store.CacheAccessToken();
}

std::string ShortPasswordMessage(std::int32_t minimum) {
  return "Password should have " + std::to_string(minimum) + " or more character";
}

}  // namespace

ke_DataBase* ke_UserProfile::StoreWithUser(const char* forWhat) const {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) return nullptr;
  if (store->LocalUser == nullptr) {
    GetEngine().GetLog().Warning(std::string("Profile: nobody is signed in, cannot ") + forWhat);
    return nullptr;
  }
  return store;
}

void ke_UserProfile::RefuseForm(const std::string& message) {
  GetEngine().GetLog().Info(message);
  SetLog(message);
}

void ke_UserProfile::ChangeName() {
  ke_DataBase* store = StoreWithUser("change the nick name");
  if (store == nullptr) return;
  if (!ConfirmsPlayer(*store, TextOf(CurrentPassNick))) {
    RefuseForm(PasswordMismatch);
    return;
  }
  const std::string nick = TextOf(NewNickInput);
  if (nick.empty()) {
    SetLog("Empty nick name");
    return;
  }
  if (engine::ui::CharacterCount(nick) < MinNickCharacters) {
    SetLog("Nick name should have 3 or more characters");
    return;
  }
  StartTask("SetChangeName", SetChangeName(nick), engine::TaskStart::IfNotRunning);
}

void ke_UserProfile::ChangePass() {
  ke_DataBase* store = StoreWithUser("change the password");
  if (store == nullptr) return;
  const std::string current = TextOf(CurrentPassInput);
  const std::string next = TextOf(NewPassInput);
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  const std::int32_t minimum = settings != nullptr ? settings->MinPasswordLenght : 5;

  if (!ConfirmsPlayer(*store, current)) {
    RefuseForm(PasswordMismatch);
  } else if (next != TextOf(RePassInput)) {
    RefuseForm(NewPasswordMismatch);
  } else if (static_cast<std::int64_t>(engine::ui::CharacterCount(next)) < minimum) {
    RefuseForm(ShortPasswordMessage(minimum));
  } else {
    StartTask("SetChangePass", SetChangePass(current, next), engine::TaskStart::IfNotRunning);
  }
}

engine::Task ke_UserProfile::SetChangeName(std::string nick) {
  engine::Engine& engine = GetEngine();
  ke_DataBase* store = StoreWithUser("change the nick name");
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  net::HttpClient* http = engine.Http();
  if (store == nullptr || settings == nullptr || http == nullptr) {
    engine.GetLog().Error("Profile: no store, settings or HTTP client; nick name not changed");
    co_return;
  }
  // The rename applies to the record it was asked for.
  const std::shared_ptr<LoginUserInfo> user = store->LocalUser;
  protocol::Form form = protocol::NickChangeForm(user->LoginName, nick, settings->SecretKey);
  net::HttpRequestPtr request = http->Post(settings->GetUrl(URLType::DataBase), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::NickChanged)) {
    user->NickName = nick;
    if (auto* label = ProfileNameText.Get()) label->SetText(nick);
    if (auto* label = NameText.Get()) label->SetText(nick);
    engine.GetLog().Info("Change nick name!");
    if (auto* success = SuccessWindow.Get()) success->SetActive(true);
  } else {
    engine.GetLog().Info(request->Body());
  }
  request.reset();
}

engine::Task ke_UserProfile::SetChangePass(std::string pass, std::string newpass) {
  engine::Engine& engine = GetEngine();
  ke_DataBase* store = StoreWithUser("change the password");
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  net::HttpClient* http = engine.Http();
  if (store == nullptr || settings == nullptr || http == nullptr) {
    engine.GetLog().Error("Profile: no store, settings or HTTP client; password not changed");
    co_return;
  }
  protocol::Form form =
      protocol::ChangePasswordForm(store->LocalUser->ID, pass, newpass, settings->SecretKey);
  net::HttpRequestPtr request =
      http->Post(settings->GetUrl(URLType::ChangePassword), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error("Error: " + request->ErrorText());
    SetLog(request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
    engine.GetLog().Info("Change password!");
    // The store may have gone with a scene change while the request ran.
    if (ke_DataBase* current = ke_DataBase::Instance()) {
      current->SetCacheAccessToken(newpass);
      // A remembered session would otherwise sign in with the old password at
      // the next start and fail.
      if (current->LocalUser) settings->RememberNewPassword(current->LocalUser->LoginName, newpass);
    }
    if (auto* success = SuccessWindow.Get()) success->SetActive(true);
  } else {
    // The server's refusal ("Password is incorrect!"), in the words the
    // login scene uses for it; without it the form seemed to do nothing.
    engine.GetLog().Info(request->Body());
    SetLog(LoginErrorMessage(request->Body()));
  }
  request.reset();
}

void ke_UserProfile::SetLog(std::string t) {
  auto* label = LogText.Get();
  if (label == nullptr) return;
  label->SetText(std::move(t));
  // Each message schedules its own clearing, as the window always has.
  Invoke(CleanLogTimer, LogSeconds, [this] { CleanLog(); });
}

void ke_UserProfile::CleanLog() {
  if (auto* label = LogText.Get()) label->SetText({});
}

}  // namespace rask
