// Ban enforcement: the periodic check that sends a banned player back to the
// login scene, and the request that bans the signed-in player.

#include <utility>

#include "backend/SceneIndex.h"
#include "backend/ke_DataBaseUtils.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "protocol/Replies.h"
#include "protocol/Requests.h"

namespace rask {

void ke_DataBase::BanComprobation() { StartTask("CheckBan", CheckBan()); }

engine::Task ke_DataBase::CheckBan() {
  return RunBanCheck(URLType::BanList, protocol::BanCheckForm(LoginName()), "You're banned");
}

void ke_DataBase::GetUserInfo(std::string userName) {
  StartTask("GetUserNameRequest", GetUserNameRequest(std::move(userName)));
}

// Tasks take their arguments by value (the caller's are gone by the first
// resumption), hence the copy.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
engine::Task ke_DataBase::GetUserNameRequest(std::string userName) {
  // The request names the signed-in user whatever name is asked about; the
  // argument is kept for the callers' sake.
  static_cast<void>(userName);
  return RunBanCheck(URLType::RequestUser, protocol::UserCheckForm(LoginName()), "You banned");
}

engine::Task ke_DataBase::RunBanCheck(URLType endpoint, protocol::Form form, std::string bannedLog) {
  engine::Engine& engine = GetEngine();
  net::HttpClient* http = engine.Http();
  const std::shared_ptr<LoginUserInfo> user = LocalUser;
  if (!MaySendFor(user, "the ban check")) {
    CancelInvoke(BanComprobationTimer);
    co_return;
  }
  if (!HasSettings("check the ban state")) co_return;
  if (http == nullptr) {
    engine.GetLog().Error("ke_DataBase: no HTTP client, cannot check the ban state");
    co_return;
  }
  net::HttpRequestPtr request = http->Post(Data->GetUrl(endpoint), std::move(form).TakeFields());
  co_await request;

  if (request->Failed()) {
    engine.GetLog().Error(request->ErrorText());
    // No further periodic checks until the next sign-in schedules them.
    CancelInvoke(BanComprobationTimer);
  } else if (protocol::HasToken(request->Body(), protocol::token::Yes)) {
    engine.GetLog().Info(bannedLog);
    // Signed out, the player stays at the login scene: the sign-out ends the
    // checks, which would otherwise load it again every period. A player
    // who signed out meanwhile is left where they are.
    if (IsSignedInAs(user)) {
      SignOut();
      ke_DataBaseUtils::LoadLevel(LoginSceneIndex);
    }
  }
  request.reset();
}

void ke_DataBase::BanLocalUser(std::string reason) { StartTask("BanUser", BanUser(std::move(reason))); }

engine::Task ke_DataBase::BanUser(std::string reason) {
  engine::Engine& engine = GetEngine();
  net::HttpClient* http = engine.Http();
  if (http == nullptr) engine.GetLog().Error("ke_DataBase: no HTTP client, cannot send the ban request");
  if (http != nullptr && MaySendFor(LocalUser, "the ban request") && HasSettings("send the ban request")) {
    const std::string ip = LocalUser ? LocalUser->IP : std::string();
    protocol::Form form = protocol::BanUserForm(LoginName(), reason, ip, Data->SecretKey);
    net::HttpRequestPtr request = http->Post(Data->GetUrl(URLType::Ban), std::move(form).TakeFields());
    co_await request;

    if (request->Failed()) {
      engine.GetLog().Error(request->ErrorText());
    } else if (protocol::HasToken(request->Body(), protocol::token::Success)) {
      engine.GetLog().Info("Banned");
      FireUpdateData();
    } else {
      engine.GetLog().Info(request->Body());
    }
    request.reset();
  }
  // The player leaves the game whatever the server answered.
  ke_DataBaseUtils::LoadLevel(LoginSceneIndex);
}

}  // namespace rask
