#pragma once
// The clan menu ("ClanMenu", loaded by name from the lobby), assembled in
// code: the framework's clan creation window and a button back to the
// lobby. These are the paths of what a player presses or reads, for tests
// and the scripted demo player.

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
};

// Builds the clan menu into the engine (a scene builder).
void BuildClanScene(engine::Engine& engine);

// Registers the clan menu at its build index under "ClanMenu".
Status RegisterClanScene(engine::Engine& engine);

}  // namespace rask
