/*
 * Holds the room's players in joining order and finds them by linear search, by actor number or by
 * the local flag.
 */
#include "platform/framework/match/ke_Room.h"

#include <algorithm>

namespace rask {

const RoomPlayer& ke_Room::Join(std::string nickName, bool isLocal) {
  // The counter only goes up, so the number of a player who left is not given to a later one.
  players.push_back(RoomPlayer{nextActor++, std::move(nickName), isLocal});
  // This reference points into the vector, so it holds only until the next Join or Leave.
  return players.back();
}

bool ke_Room::Leave(std::int32_t actorNumber) {
  return std::erase_if(players, [actorNumber](const RoomPlayer& p) { return p.ActorNumber == actorNumber; }) >
         0;
}

const RoomPlayer* ke_Room::Find(std::int32_t actorNumber) const {
  const auto it = std::find_if(players.begin(), players.end(),
                               [actorNumber](const RoomPlayer& p) { return p.ActorNumber == actorNumber; });
  return it == players.end() ? nullptr : &*it;
}

const RoomPlayer* ke_Room::LocalPlayer() const {
  const auto it = std::find_if(players.begin(), players.end(), [](const RoomPlayer& p) { return p.IsLocal; });
  return it == players.end() ? nullptr : &*it;
}

}  // namespace rask
