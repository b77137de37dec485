#pragma once
// The lobby's waiting room, assembled in code: the players of the room the
// player waits in, a row each with the nick name and the friend button
// (ke_WaitingPlayerUIPro). Opening it shows the signed-in player's own row;
// the multiplayer service adds the others (ke_WaitingRoom::AddPlayer).

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace rask {

struct WaitingRoomPaths {
  // Relative to the lobby's canvas.
  static constexpr const char* Room = "WaitingRoom";
  // Rows List/Player0, List/Player1, ... each with Name and AddFriendButton.
  static constexpr const char* List = "WaitingRoom/Window/List";
  static constexpr const char* Friends = "WaitingRoom/Window/Friends";
  static constexpr const char* CloseButton = "WaitingRoom/Window/CloseButton";
};

// Builds the waiting room under the canvas and returns the object whose
// activation opens it.
engine::GameObject& BuildWaitingRoom(engine::Engine& engine, engine::GameObject& canvas);
// Opens the room: the player's own row first, then whoever the service adds.
void OpenWaitingRoom(engine::GameObject& room);

}  // namespace rask
