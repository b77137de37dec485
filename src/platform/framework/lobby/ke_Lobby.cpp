#include "platform/framework/lobby/ke_Lobby.h"

#include "platform/engine/Engine.h"

namespace rask {

namespace {
struct LobbyStatics {
  engine::Ref<ke_Lobby> Cached;
};
}  // namespace

ke_Lobby* ke_Lobby::Instance() {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) return nullptr;
  auto& statics = engine->Statics<LobbyStatics>();
  if (!statics.Cached) statics.Cached = engine->FindObjectOfType<ke_Lobby>();
  return statics.Cached.Get();
}

void ke_Lobby::OnEnable() { ke_DataBase::OnUpdateData(GetEngine()).Add(this, &ke_Lobby::OnUpdateData); }

void ke_Lobby::OnDisable() { ke_DataBase::OnUpdateData(GetEngine()).Remove(this, &ke_Lobby::OnUpdateData); }

void ke_Lobby::Start() {
  ke_DataBase* store = ke_DataBase::Instance();
  // Matches need the multiplayer service; it takes anyone who got past the
  // login scene, guests included.
  if (store != nullptr && (store->isLogged() || store->isGuest())) {
    connected = true;
    GetEngine().GetLog().Info("Connected to the multiplayer service");
  }
  UpdateCoinsText();
}

void ke_Lobby::SignOut() {
  if (!connected) return;
  connected = false;
  GetEngine().GetLog().Info("Disconnected from the multiplayer service");
}

void ke_Lobby::UpdateCoinsText() {
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr || store->LocalUser == nullptr) return;
  if (auto* coins = CoinsText.Get()) coins->SetText(std::to_string(store->LocalUser->Coins));
  if (auto* name = PlayerNameText.Get()) name->SetText(store->LocalUser->NickName);
}

void ke_Lobby::OnUpdateData(const std::shared_ptr<LoginUserInfo>& /*userInfo*/) { UpdateCoinsText(); }

}  // namespace rask
