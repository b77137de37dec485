#pragma once
// One entry of the game data's staff list: an account whose name the lobby
// and the match show with a role and a colour of its own.

#include <cstdint>
#include <string>

#include "platform/engine/math/Color.h"

namespace rask {

enum class StaffRole : std::int32_t { Admin = 0, Moderator = 1 };

struct ke_StaffMember {
  // Compared exactly (case-sensitive) with a player's nick name.
  std::string UserName;
  StaffRole Role = StaffRole::Moderator;
  engine::Color NameColor = engine::Color::White();

  bool operator==(const ke_StaffMember&) const = default;
};

}  // namespace rask
