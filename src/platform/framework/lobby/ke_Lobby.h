#pragma once
// The framework's lobby: the main menu's top bar (player name, coin label)
// and the player's session with the multiplayer service, which matches and
// rooms need. The session opens when the lobby starts for a signed-in
// player or a guest and ends with SignOut. Who plays, and with how many
// coins, comes from PlayerSource, which the game's assembly points at the
// data store; callers that changed the coins (a purchase) ask for a refresh.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace rask {

// The player as the lobby shows it.
struct LobbyPlayer {
  // Past the login scene: signed in or a guest.
  bool InGame = false;
  // A signed-in player's record is there to show (a guest has none).
  bool HasRecord = false;
  std::string NickName;
  std::int32_t Coins = 0;
};

class ke_Lobby : public engine::Component {
 public:
  // ---- set by the scene (optional) ----
  engine::Ref<engine::ui::Text> PlayerNameText;
  engine::Ref<engine::ui::Text> CoinsText;
  // Read at start and at every refresh. Without it the lobby opens no
  // session and leaves its labels as they are.
  std::function<LobbyPlayer()> PlayerSource;

  // The lobby of the loaded scenes, found on first use and cached; none when
  // no lobby is loaded.
  static ke_Lobby* Instance();

  // True while the player is signed in to the multiplayer service.
  bool IsConnected() const { return connected; }
  // Ends the multiplayer-service session ("Disconnected from the multiplayer
  // service" logged once); nothing when there is none.
  void SignOut();
  // The coin label (and name label) from PlayerSource; labels are left as
  // they are without a source or a record.
  void UpdateCoinsText();

 protected:
  void Start() override;

 private:
  LobbyPlayer CurrentPlayer() const { return PlayerSource ? PlayerSource() : LobbyPlayer{}; }

  bool connected = false;
};

}  // namespace rask
