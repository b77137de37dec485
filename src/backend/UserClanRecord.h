#pragma once
// A user's clan membership as the user record carries it: the clan number
// (-1 for none, part 12) and the numbers of the clans that invited the user
// (part 13). The sign-in creates it; the framework's clan manager fills in
// the rest it needs from the server.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/Result.h"

namespace rask {

struct UserClanRecord {
  std::int32_t ClanID = -1;
  std::vector<std::int32_t> Invitations;

  bool HasClan() const { return ClanID >= 0; }
  // From the parts of a user record (at least 16). Invalid when part 12 or an
  // entry of part 13 is not a number.
  static Result<UserClanRecord> FromRecordParts(const std::vector<std::string>& parts);
};

}  // namespace rask
