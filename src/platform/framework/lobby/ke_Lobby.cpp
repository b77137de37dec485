/*
 * Keeps a connected flag and two labels in line with what PlayerSource reports when asked. Start
 * sets the flag for a player in the game and then fills the labels; SignOut clears the flag, and
 * later refreshes touch only the labels.
 */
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
  // A search that finds nothing leaves the cache empty, so the next call searches again until a
  // lobby turns up.
  if (!statics.Cached) statics.Cached = engine->FindObjectOfType<ke_Lobby>();
  return statics.Cached.Get();
}

void ke_Lobby::Start() {
  // Matches need the multiplayer service; it takes anyone who got past the
  // login scene, guests included.
  if (CurrentPlayer().InGame) {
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
  const LobbyPlayer player = CurrentPlayer();
  if (!player.HasRecord) return;
  if (auto* coins = CoinsText.Get()) coins->SetText(std::to_string(player.Coins));
  if (auto* name = PlayerNameText.Get()) name->SetText(player.NickName);
}

}  // namespace rask
