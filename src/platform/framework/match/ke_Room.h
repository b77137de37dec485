#pragma once
// The networking package's room as this game uses it: the players in the
// room, each with the actor number the room gave it, its nick name and
// whether it is this device's player. One room per game process
// (Of(engine)); a headless match fills it itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace rask {

struct RoomPlayer {
  std::int32_t ActorNumber = 0;
  std::string NickName;
  bool IsLocal = false;
};

class ke_Room {
 public:
  static ke_Room& Of(engine::Engine& engine) { return engine.Statics<ke_Room>(); }

  // Adds a player with the next actor number (1, 2, ...) and returns it.
  const RoomPlayer& Join(std::string nickName, bool isLocal);
  // False when no player has that number.
  bool Leave(std::int32_t actorNumber);
  // Null when no player has that number.
  const RoomPlayer* Find(std::int32_t actorNumber) const;
  // Null until the local player joined.
  const RoomPlayer* LocalPlayer() const;
  const std::vector<RoomPlayer>& Players() const { return players; }

 private:
  std::vector<RoomPlayer> players;
  std::int32_t nextActor = 1;
};

}  // namespace rask
