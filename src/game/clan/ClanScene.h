#pragma once
// The clan menu ("ClanMenu", loaded by name from the lobby), assembled in
// code: the framework's clan creation window, the own clan, top clans and
// clan search windows, and a button back to the lobby. These are the paths
// of what a player presses or reads, for tests and the scripted demo player.

#include "backend/SceneIndex.h"
#include "platform/common/Result.h"
#include "platform/engine/Engine.h"

namespace rask {

struct ClanScenePaths {
  static constexpr const char* Canvas = "ClanCanvas";
  static constexpr const char* Title = "ClanCanvas/Title";
  static constexpr const char* BackButton = "ClanCanvas/BackButton";
  // The creation window (ke_ClanCreateWindow sits on CreateClan).
  static constexpr const char* CreateClan = "ClanCanvas/CreateClan";
  static constexpr const char* Coins = "ClanCanvas/CreateClan/Coins";
  static constexpr const char* ClanName = "ClanCanvas/CreateClan/ClanName";
  static constexpr const char* CreateButton = "ClanCanvas/CreateClan/CreateButton";
  static constexpr const char* Message = "ClanCanvas/CreateClan/Message";
  // Tabs opening the social windows (ClanWindows.h).
  static constexpr const char* MyClanButton = "ClanCanvas/MyClanButton";
  static constexpr const char* TopClansButton = "ClanCanvas/TopClansButton";
  static constexpr const char* SearchButton = "ClanCanvas/SearchButton";
  // The own clan (ke_MyClan); rows List/Member0, List/Member1, ... each with
  // Name, KickButton, AscendButton, DesendButton (ke_MemberListUI).
  static constexpr const char* MyClan = "ClanCanvas/MyClan";
  static constexpr const char* MyClanMembers = "ClanCanvas/MyClan/Members";
  static constexpr const char* MemberList = "ClanCanvas/MyClan/List";
  static constexpr const char* MyClanMessage = "ClanCanvas/MyClan/Message";
  static constexpr const char* LeaveButton = "ClanCanvas/MyClan/LeaveButton";
  static constexpr const char* RefreshMembers = "ClanCanvas/MyClan/RefreshButton";
  static constexpr const char* CloseMyClan = "ClanCanvas/MyClan/CloseButton";
  // The top clans (ke_TopClans); rows List/Clan0, ... with Name, Members,
  // Score (ke_TopClanUI); the row itself is the button.
  static constexpr const char* TopClans = "ClanCanvas/TopClans";
  static constexpr const char* TopClanList = "ClanCanvas/TopClans/List";
  static constexpr const char* RefreshTopClans = "ClanCanvas/TopClans/RefreshButton";
  static constexpr const char* CloseTopClans = "ClanCanvas/TopClans/CloseButton";
  // The clan search (ke_ClanSearch on ClanSearch); rows List/Result0, ...
  // with Name, Members, JoinButton.
  static constexpr const char* ClanSearch = "ClanCanvas/ClanSearch";
  static constexpr const char* SearchResults = "ClanCanvas/ClanSearch/Results";
  static constexpr const char* SearchText = "ClanCanvas/ClanSearch/Results/SearchText";
  static constexpr const char* FindButton = "ClanCanvas/ClanSearch/Results/FindButton";
  static constexpr const char* ResultList = "ClanCanvas/ClanSearch/Results/List";
  static constexpr const char* SearchMessage = "ClanCanvas/ClanSearch/Results/Message";
  static constexpr const char* CloseSearch = "ClanCanvas/ClanSearch/Results/CloseButton";
  // The clan manager's prompt.
  static constexpr const char* Confirm = "ClanCanvas/ClanManager/Confirm";
  static constexpr const char* ConfirmQuestion = "ClanCanvas/ClanManager/Confirm/Question";
  static constexpr const char* ConfirmYes = "ClanCanvas/ClanManager/Confirm/YesButton";
  static constexpr const char* ConfirmNo = "ClanCanvas/ClanManager/Confirm/NoButton";
};

// Builds the clan menu into the engine (a scene builder).
void BuildClanScene(engine::Engine& engine);

// Registers the clan menu at its build index under "ClanMenu".
Status RegisterClanScene(engine::Engine& engine);

}  // namespace rask
