#pragma once
// Points the framework's lobby at the player data store: the lobby's player
// is the store's signed-in user (or its guest), and the lobby's labels
// follow the store's change event. Add it to the lobby's object after the
// lobby itself: it links at creation, so the lobby's start already sees the
// store.

#include <memory>

#include "backend/LoginUserInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/framework/lobby/ke_Lobby.h"

namespace rask {

class LobbyStoreLink : public engine::Component {
 public:
  // The store's player as the lobby shows it.
  static LobbyPlayer FromDataStore();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnUpdateData(const std::shared_ptr<LoginUserInfo>& userInfo);

  engine::Ref<ke_Lobby> lobby;
};

}  // namespace rask
