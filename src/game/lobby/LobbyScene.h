#pragma once
// The main menu and lobby (build index 1), assembled in code: the lobby's top
// bar (player name, coins, the shop, profile, ranking, play and clans buttons), the
// profile window with its account settings (nick and password forms), and
// the ranking window. These are the paths of what a player presses or reads,
// for tests and the scripted demo player (engine.Find finds active objects
// only).

#include <string>

#include "backend/SceneIndex.h"
#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask {

struct LobbyScenePaths {
  static constexpr const char* Canvas = "LobbyCanvas";
  static constexpr const char* PlayerName = "LobbyCanvas/TopBar/PlayerName";
  static constexpr const char* Coins = "LobbyCanvas/TopBar/Coins";
  static constexpr const char* ProfileButton = "LobbyCanvas/TopBar/ProfileButton";
  // Opens the shop window (game/lobby/ShopWindow.h).
  static constexpr const char* ShopButton = "LobbyCanvas/TopBar/ShopButton";
  static constexpr const char* RankingButton = "LobbyCanvas/TopBar/RankingButton";
  static constexpr const char* PlayButton = "LobbyCanvas/TopBar/PlayButton";
  // Opens the waiting room (game/clan/WaitingRoomPanel.h, under the canvas).
  static constexpr const char* RoomButton = "LobbyCanvas/TopBar/RoomButton";
  static constexpr const char* WaitingRoom = "LobbyCanvas/WaitingRoom";
  // Loads the clan menu ("ClanMenu").
  static constexpr const char* ClansButton = "LobbyCanvas/TopBar/ClansButton";
  // Opens the touch-control layout editor.
  static constexpr const char* ControlsButton = "LobbyCanvas/ControlsButton";
  // The profile window (ke_UserProfile sits on Profile).
  static constexpr const char* Profile = "LobbyCanvas/Profile";
  static constexpr const char* ProfileWindow = "LobbyCanvas/Profile/ProfileWindow";
  static constexpr const char* ProfileName = "LobbyCanvas/Profile/ProfileWindow/ProfileName";
  static constexpr const char* Score = "LobbyCanvas/Profile/ProfileWindow/Score";
  static constexpr const char* Kills = "LobbyCanvas/Profile/ProfileWindow/Kills";
  static constexpr const char* Deaths = "LobbyCanvas/Profile/ProfileWindow/Deaths";
  static constexpr const char* PlayTime = "LobbyCanvas/Profile/ProfileWindow/PlayTime";
  static constexpr const char* ProfileCoins = "LobbyCanvas/Profile/ProfileWindow/Coins";
  static constexpr const char* Clan = "LobbyCanvas/Profile/ProfileWindow/Clan";
  static constexpr const char* ClanName = "LobbyCanvas/Profile/ProfileWindow/Clan/ClanName";
  static constexpr const char* Log = "LobbyCanvas/Profile/ProfileWindow/Log";
  static constexpr const char* SettingsButton = "LobbyCanvas/Profile/ProfileWindow/SettingsButton";
  static constexpr const char* SignOutButton = "LobbyCanvas/Profile/ProfileWindow/SignOutButton";
  static constexpr const char* Settings = "LobbyCanvas/Profile/ProfileWindow/Settings";
  static constexpr const char* ChangeNameButton =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangeNameButton";
  static constexpr const char* ChangeName = "LobbyCanvas/Profile/ProfileWindow/Settings/ChangeName";
  static constexpr const char* NickPassword =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangeName/CurrentPassword";
  static constexpr const char* NewNick = "LobbyCanvas/Profile/ProfileWindow/Settings/ChangeName/NewNick";
  static constexpr const char* ConfirmNick =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangeName/ConfirmButton";
  static constexpr const char* ChangePassword = "LobbyCanvas/Profile/ProfileWindow/Settings/ChangePassword";
  static constexpr const char* CurrentPassword =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangePassword/CurrentPassword";
  static constexpr const char* NewPassword =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangePassword/NewPassword";
  static constexpr const char* RepeatPassword =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangePassword/RepeatPassword";
  static constexpr const char* ConfirmPassword =
      "LobbyCanvas/Profile/ProfileWindow/Settings/ChangePassword/ConfirmButton";
  static constexpr const char* Success = "LobbyCanvas/Profile/Success";
  static constexpr const char* SuccessOk = "LobbyCanvas/Profile/Success/OkButton";
  // The ranking window (ke_RankingWindow sits on Ranking).
  static constexpr const char* Ranking = "LobbyCanvas/Ranking";
  static constexpr const char* RankingWindow = "LobbyCanvas/Ranking/Window";
  static constexpr const char* RankingClose = "LobbyCanvas/Ranking/Window/CloseButton";
};

// Builds the lobby scene into the engine (a scene builder).
void BuildLobbyScene(engine::Engine& engine);

// Registers the lobby at build index 1 under `name` (the account settings'
// OnLoginLoadLevel).
Status RegisterLobbyScene(engine::Engine& engine, std::string name);

}  // namespace rask
