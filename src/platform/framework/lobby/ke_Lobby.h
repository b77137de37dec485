#pragma once
// The framework's lobby: the main menu's top bar (player name, coin label)
// and the player's session with the multiplayer service, which matches and
// rooms need. The session opens when the lobby starts for a signed-in
// player or a guest and ends with SignOut. The lobby shows the coins of the
// data store's record; callers that changed them (a purchase) ask for a
// refresh, and the lobby also follows the store's change event.

#include <string>

#include "datastore/ke_DataBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

class ke_Lobby : public engine::Component {
 public:
  // ---- set by the scene (optional) ----
  engine::Ref<engine::ui::Text> PlayerNameText;
  engine::Ref<engine::ui::Text> CoinsText;

  // The lobby of the loaded scenes, found on first use and cached; none when
  // no lobby is loaded.
  static ke_Lobby* Instance();

  // True while the player is signed in to the multiplayer service.
  bool IsConnected() const { return connected; }
  // Ends the multiplayer-service session ("Disconnected from the multiplayer
  // service" logged once); nothing when there is none.
  void SignOut();
  // The coin label (and name label) from the data store's record; labels are
  // left as they are without a store or record.
  void UpdateCoinsText();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnUpdateData(const std::shared_ptr<LoginUserInfo>& userInfo);

  bool connected = false;
};

}  // namespace rask
