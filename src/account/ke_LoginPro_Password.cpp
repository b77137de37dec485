// Password change, the two steps of password recovery, and sign-out.

#include "account/ke_LoginPro.h"
#include "backend/ke_DataBaseUtils.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/framework/panels/ke_SignInPanel.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

namespace {

// Any one of the three signs is enough, so a reply that carries an error text is never searched
// for the success token.
bool HasTransportProblem(const net::HttpRequest& request) {
  return request.IsTransportError() || request.IsHttpError() || !request.ErrorText().empty();
}

}  // namespace

// A running request or missing settings end the call silently, while a signed-out player gets a
// message. Both isLogin and the record are tested because SignOut takes over whatever record the
// store holds afterwards, which need not be null.
void ke_LoginPro::ChangePassword(const std::string& pass, const std::string& newpass) {
  engine::Engine::Scope scope(GetEngine());
  if (isRequesting || ke_LoginProDataBase::Instance() == nullptr) return;
  if (!isLogin || !LocalUserInfo) {
    SetLogText("Need login to request a password change.");
    return;
  }
  StartTask("ChangePasswordRequest", ChangePasswordRequest(pass, newpass));
}

// The strings are taken by value because the task suspends at the request and goes on after the
// caller's references may have ended. The other request tasks here do the same.
engine::Task ke_LoginPro::ChangePasswordRequest(std::string pass, std::string newpass) {
  engine::Engine& engine = GetEngine();
  BeginRequest();
  auto* settings = ke_LoginProDataBase::Instance();
  // The busy flag is already set at this point, so this early exit has to call EndRequest itself;
  // otherwise every later request would be turned away by the isRequesting test.
  if (settings == nullptr || engine.Http() == nullptr || !LocalUserInfo) {
    engine.GetLog().Error("Error: no HTTP client, account settings or signed-in user for a password change");
    EndRequest();
    co_return;
  }
  net::HttpRequestPtr request = engine.Http()->Post(
      settings->GetUrl(URLType::ChangePassword),
      protocol::ChangePasswordForm(LocalUserInfo->ID, pass, newpass, settings->SecretKey).TakeFields());
  co_await request;
  if (HasTransportProblem(*request)) {
    engine.GetLog().Error("Error: " + request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
    // Otherwise the profile would refuse the new password as the current one,
    // and a remembered session would sign in with the old one and fail.
    if (ke_DataBase* store = ke_DataBase::Instance()) store->SetCacheAccessToken(newpass);
    // The record is tested again because SignOut does not look at isRequesting and can replace it
    // while the request is waiting.
    if (LocalUserInfo) settings->RememberNewPassword(LocalUserInfo->LoginName, newpass);
    SetLogText("your password has been changed successfully.");
    // The panel change runs as a task of its own, so EndRequest below does not wait for the
    // animation.
    StartTask("ChangePanelAnim", ChangePanelAnim(SignedInPanelIndex));
  } else {
    ErrorType(request->Body());
  }
  request.reset();
  EndRequest();
}

void ke_LoginPro::RequestNewPassword(const std::string& user, const std::string& email) {
  engine::Engine::Scope scope(GetEngine());
  if (isRequesting || ke_LoginProDataBase::Instance() == nullptr) return;
  StartTask("PasswordRequest", PasswordRequest(user, email));
}

engine::Task ke_LoginPro::PasswordRequest(std::string user, std::string email) {
  engine::Engine& engine = GetEngine();
  BeginRequest();
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || engine.Http() == nullptr) {
    engine.GetLog().Error("Error: no HTTP client or account settings for a reset key request");
    EndRequest();
    co_return;
  }
  // The server mails a key of its own making; this one is sent for servers
  // that mail the client's key instead.
  lastKey = "LS-" + ke_DataBaseUtils::GenerateKey(8);
  net::HttpRequestPtr request = engine.Http()->Post(
      settings->GetUrl(URLType::ResetPassword),
      protocol::ResetKeyRequestForm(user, email, lastKey, settings->SecretKey).TakeFields());
  co_await request;
  if (HasTransportProblem(*request)) {
    engine.GetLog().Error("Error: " + request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
    SetLogText("An email with your reset key has ben send to your email-address");
    // The panel for the second step opens only on success; after a refusal ErrorType shows the
    // reason, and the player can ask again from the same panel unless the code is NotActive.
    StartTask("ChangePanelAnim", ChangePanelAnim(ResetKeyPanelIndex));
  } else {
    ErrorType(request->Body());
  }
  request.reset();
  EndRequest();
}

void ke_LoginPro::ResetPassword(const std::string& user, const std::string& pass, const std::string& key) {
  engine::Engine::Scope scope(GetEngine());
  if (isRequesting || ke_LoginProDataBase::Instance() == nullptr) return;
  StartTask("ResetPasswordCall", ResetPasswordCall(user, pass, key));
}

// Posts to the same ResetPassword address as PasswordRequest; the form, not the URL, tells the two
// steps apart. lastKey plays no part here.
engine::Task ke_LoginPro::ResetPasswordCall(std::string user, std::string pass, std::string key) {
  engine::Engine& engine = GetEngine();
  BeginRequest();
  auto* settings = ke_LoginProDataBase::Instance();
  if (settings == nullptr || engine.Http() == nullptr) {
    engine.GetLog().Error("Error: no HTTP client or account settings for a password reset");
    EndRequest();
    co_return;
  }
  // The key the player typed from the e-mail: only the server can tell
  // whether it is the one it mailed.
  net::HttpRequestPtr request =
      engine.Http()->Post(settings->GetUrl(URLType::ResetPassword),
                          protocol::PasswordResetForm(user, pass, key, settings->SecretKey).TakeFields());
  co_await request;
  if (HasTransportProblem(*request)) {
    engine.GetLog().Error("Error: " + request->ErrorText());
  } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
    SetLogText("your password has been reset successfully,you can sign in now.");
    // The reset does not sign the player in: the flow ends at the sign-in panel, where the new
    // password has to be entered.
    ChangePanel(SignInPanelIndex);
  } else {
    ErrorType(request->Body());
  }
  request.reset();
  EndRequest();
}

void ke_LoginPro::SignOut() {
  engine::Engine::Scope scope(GetEngine());
  if (auto* store = DataBase.Get()) store->SignOut();
  if (auto* settings = ke_LoginProDataBase::Instance()) settings->DeleteRememberCredentials();
  if (auto* panel = SignIn.Get()) panel->ClearFields();
  StartTask("ChangePanelAnim", ChangePanelAnim(SignInPanelIndex));
  // Listeners run after the store has signed out and the credentials are deleted, but before
  // isLogin and LocalUserInfo change below. A listener that reads those two still sees the
  // signed-in state.
  OnLogOut.Invoke();
  SetShown(AdminPanelButon, false);
  // Signed out means no account to act for: a password change must not go
  // out for the previous player.
  isLogin = false;
  // Read after the store's own SignOut, so controller and store go on sharing one record. Without
  // a store there is no record at all.
  LocalUserInfo = DataBase ? DataBase->LocalUser : nullptr;
}

}  // namespace rask
