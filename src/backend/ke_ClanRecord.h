#pragma once
// The framework's record of the signed-in player's clan: the clan number and
// the invitations the user record carries (its fields 12 and 13), and the
// clan's name and the player's role, which the basic-information fetch asks
// the Clans script for. One per engine (the game process's signed-in player);
// the sign-in resets it and waits for the fetch before it goes on.

#include <cstdint>
#include <string>
#include <vector>

#include "backend/UserClanRecord.h"
#include "platform/engine/Engine.h"
#include "protocol/Roles.h"

namespace rask {

using protocol::ClanRole;

class ke_ClanRecord {
 public:
  // -1 when the player is in no clan.
  std::int32_t ClanID = -1;
  std::vector<std::int32_t> Invitations;
  // Filled by the basic-information fetch; empty / Member until then.
  std::string Name;
  ClanRole Role = ClanRole::Member;
  // The last fetch got the clan's name (and the role when the player is listed).
  bool HasBasicInfo = false;

  static ke_ClanRecord& Of(engine::Engine& engine);
  // The current engine's record; none without a current engine.
  static ke_ClanRecord* Local();

  bool HaveClan() const { return ClanID >= 0; }
  // Starts over from a user record's clan parts (none: no clan).
  void Reset(const UserClanRecord* fromRecord);

  // The basic-information fetch: for a player in a clan, asks for the clan's
  // info (its name) and its members (the player's role, by account number).
  // Finishes at once for a player in no clan. A failed or malformed reply is
  // logged and leaves what it would have filled; the fetch always finishes,
  // so a sign-in waiting for it goes on. Run it as a task (co_await it) on
  // a component; it holds nothing of the caller's.
  engine::Task GetClanBasicInfo(std::int32_t accountId);
};

}  // namespace rask
