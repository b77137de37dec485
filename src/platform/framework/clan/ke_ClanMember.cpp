/*
 * Turns a role number into its display name and appends it to a member's name, so Ann with Role 1
 * becomes "Ann [Officer]".
 */
#include "platform/framework/clan/ke_ClanMember.h"

namespace rask {

const char* ClanRoleName(std::int32_t role) {
  switch (role) {
    case ClanRoleOfficer:
      return "Officer";
    case ClanRoleCommander:
      return "Commander";
    case ClanRoleLeader:
      return "Leader";
    default:
      return "Member";
  }
}

std::string ke_ClanMember::GetNameWithRole() const { return Name + " [" + ClanRoleName(Role) + "]"; }

}  // namespace rask
