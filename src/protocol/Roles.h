#pragma once
// The two role numbers that client and server exchange: the account status
// of the user record's field 7, and a member's rank inside a clan.

#include <cstdint>

namespace rask::protocol {

enum class AccountStatus : std::int32_t { NormalUser = 0, Admin = 1, Moderator = 2, Banned = 3 };

// Lowest first: a higher number outranks a lower one.
enum class ClanRole : std::int32_t { Member = 0, Officer = 1, Commander = 2, Leader = 3 };

}  // namespace rask::protocol
