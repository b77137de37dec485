/*
 * Feeds the lobby from the player data store. Awake finds the lobby on the same object and gives
 * it FromDataStore as its player source; while enabled, the component listens for store changes
 * and has the lobby redraw its coins.
 */
#include "game/framework/LobbyStoreLink.h"

#include "datastore/ke_DataBase.h"
#include "platform/engine/GameObject.h"

namespace rask {

LobbyPlayer LobbyStoreLink::FromDataStore() {
  LobbyPlayer player;
  ke_DataBase* store = ke_DataBase::Instance();
  if (store == nullptr) return player;
  // A guest counts as in the game too, while HasRecord depends only on whether a user record
  // exists.
  player.InGame = store->isLogged() || store->isGuest();
  if (store->LocalUser != nullptr) {
    player.HasRecord = true;
    player.NickName = store->LocalUser->NickName;
    player.Coins = store->LocalUser->Coins;
  }
  return player;
}

void LobbyStoreLink::Awake() {
  lobby = GetGameObject().GetComponent<ke_Lobby>();
  if (auto* target = lobby.Get()) target->PlayerSource = &LobbyStoreLink::FromDataStore;
}

void LobbyStoreLink::OnEnable() {
  ke_DataBase::OnUpdateData(GetEngine()).Add(this, &LobbyStoreLink::OnUpdateData);
}

void LobbyStoreLink::OnDisable() {
  ke_DataBase::OnUpdateData(GetEngine()).Remove(this, &LobbyStoreLink::OnUpdateData);
}

void LobbyStoreLink::OnUpdateData(const std::shared_ptr<LoginUserInfo>& /*userInfo*/) {
  if (auto* target = lobby.Get()) target->UpdateCoinsText();
}

}  // namespace rask
