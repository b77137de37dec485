#include "profile/ke_UserProfile.h"

#include "backend/SceneIndex.h"
#include "backend/ke_ClanRecord.h"
#include "backend/ke_DataBaseUtils.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "platform/framework/lobby/ke_RankingWindow.h"

namespace rask {

namespace {
struct UserProfileStatics {
  engine::Ref<ke_UserProfile> Cached;
};

void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (auto* shown = label.Get()) shown->SetText(text);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* target = object.Get()) target->SetActive(shown);
}
}  // namespace

ke_UserProfile* ke_UserProfile::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<UserProfileStatics>();
  if (!statics.Cached) statics.Cached = engine->FindObjectOfType<ke_UserProfile>(true);
  return statics.Cached.Get();
}

void ke_UserProfile::Start() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store != nullptr && store->isLogged()) OnLogin();
  const ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  SetShown(ChangeNameButton, settings != nullptr && settings->PlayerCanChangeNick);
}

void ke_UserProfile::OnEnable() {
  ke_DataBase::OnUpdateData(GetEngine()).Add(this, &ke_UserProfile::OnUpdateData);
}

void ke_UserProfile::OnDisable() {
  ke_DataBase::OnUpdateData(GetEngine()).Remove(this, &ke_UserProfile::OnUpdateData);
}

void ke_UserProfile::OnUpdateData(const std::shared_ptr<LoginUserInfo>& /*userInfo*/) { OnLogin(); }

void ke_UserProfile::OnLogin() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || store->LocalUser == nullptr) return;
  const LoginUserInfo& user = *store->LocalUser;

  SetLabel(ProfileNameText, user.NickName);
  SetLabel(NameText, user.NickName);
  SetLabel(ScoreText, std::to_string(user.Score));
  SetLabel(KillsText, std::to_string(user.Kills));
  SetLabel(DeathsText, std::to_string(user.Deaths));
  SetLabel(CoinsText, std::to_string(user.Coins));
  SetLabel(BarCoinsText, std::to_string(user.Coins));

  if (user.Clan && user.Clan->HasClan()) {
    // The clan's name comes with the framework's basic-information fetch.
    SetLabel(ClanText, ke_ClanRecord::Of(GetEngine()).Name);
  } else if (auto* clan = ClanText.Get()) {
    if (engine::GameObject* parent = clan->GetGameObject().Parent()) parent->SetActive(false);
  }

  SetLabel(PlayTimeText, ke_DataBaseUtils::TimeFormat(static_cast<float>(user.PlayTime)));
  GetGameObject().SetActive(true);
}

namespace {
// Each press flips what the player sees, so a panel hidden by something else
// (closing the profile hides the settings) opens at the next press.
bool OpensOnPress(const engine::Ref<engine::GameObject>& window, bool wasOpen) {
  const engine::GameObject* shown = window.Get();
  return shown != nullptr ? !shown->ActiveSelf() : !wasOpen;
}
}  // namespace

void ke_UserProfile::OnProfile() {
  isOpen = OpensOnPress(ProfileWindow, isOpen);
  SetShown(ProfileWindow, isOpen);
  if (isOpen) {
    OnLogin();
  } else {
    isSettingOpen = false;
    SetShown(SettingsWindow, false);
    SetShown(ChangeNameWindow, false);
  }
}

void ke_UserProfile::OnSettings() {
  isSettingOpen = OpensOnPress(SettingsWindow, isSettingOpen);
  SetShown(SettingsWindow, isSettingOpen);
}

void ke_UserProfile::SignOut() {
  // Signed out whole: a store still marked signed in, with the password
  // typed at sign-in in memory, would let the next screen act for a player
  // who has left.
  if (ke_DataBase* store = ke_DataBase::Instance()) store->SignOut();
  // The login scene would otherwise sign the remembered session straight back
  // in, and the player could never sign out from here.
  if (ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance()) settings->DeleteRememberCredentials();
  if (ke_Lobby* lobby = ke_Lobby::Instance()) lobby->SignOut();
  ke_DataBaseUtils::LoadLevel(LoginSceneIndex);
}

void ke_UserProfile::OpenRanking() {
  if (auto* ranking = GetEngine().FindObjectOfType<ke_RankingWindow>()) ranking->Open();
}

}  // namespace rask
