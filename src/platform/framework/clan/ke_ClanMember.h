#pragma once
// The framework's records of clans as the clan windows list them: a member
// of a clan (account number, the name others see, role) and a clan of a
// ranking or a search.

#include <cstdint>
#include <string>

namespace rask {

// Roles are ordered: a higher number outranks a lower one.
inline constexpr std::int32_t ClanRoleMember = 0;
inline constexpr std::int32_t ClanRoleOfficer = 1;
inline constexpr std::int32_t ClanRoleCommander = 2;
inline constexpr std::int32_t ClanRoleLeader = 3;

// "Member", "Officer", "Commander", "Leader"; "Member" for any other number.
const char* ClanRoleName(std::int32_t role);

struct ke_ClanMember {
  std::int32_t ID = 0;
  std::string Name;
  std::int32_t Role = ClanRoleMember;

  // "Name [Role]", the text a member row shows.
  std::string GetNameWithRole() const;
};

struct ke_ClanSummary {
  std::int32_t ID = -1;
  std::string Name;
  std::int64_t Score = 0;
  std::int32_t Members = 0;
};

}  // namespace rask
