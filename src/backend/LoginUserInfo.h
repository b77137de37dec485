#pragma once
// The signed-in user's record, read from the user record text that the
// sign-in script returns. One record is shared by the data store (which owns
// it for the run) and the windows that show or change the player's progress.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/UserClanRecord.h"
#include "backend/UserPurchaseRecord.h"
#include "backend/ke_UserMetaData.h"
#include "platform/common/Result.h"
#include "protocol/Form.h"
#include "protocol/Roles.h"

namespace rask {

class LoginUserInfo {
 public:
  using Status = protocol::AccountStatus;

  std::string LoginName;
  std::string NickName;
  std::int32_t ID = 0;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;
  // Seconds.
  std::int32_t PlayTime = 0;
  // The client's own address from the init handshake; set by the sign-in.
  std::string IP;
  // The address the server has on file.
  std::string SavedIP;
  std::optional<ke_UserMetaData> metaData;
  std::vector<std::string> FriendList;
  Status UserStatus = Status::NormalUser;
  // Created by the sign-in from the record's parts 12 and 13.
  std::optional<UserClanRecord> Clan;
  std::optional<UserPurchaseRecord> ShopData;

  // Adds "kills", "deaths" and "score" with the record's totals, in that
  // order, and returns the same form.
  protocol::Form& AddData(protocol::Form& form) const;

  // Adds one match's amounts to the totals (saturating at the 32-bit limits).
  void SetNewData(std::int32_t score, std::int32_t kills, std::int32_t deaths);

  // Empty line: no change. Otherwise the friend list becomes the line's parts
  // split at every "/", in order (empty parts stay as empty names).
  void SetFriends(std::string_view line);

  // Fills the record from the parts of the user record text (part 0 is the
  // caller's "success" token and is not read): names, numbers, friends,
  // coins, address on file, a new purchase record from part 14 and the
  // metadata from part 15 (the new-record metadata when empty). Invalid, with
  // the record left exactly as it was, when the parts are fewer than 16 or
  // malformed; malformed invitations or metadata are read as none / the
  // new-record metadata instead, with one warning each in the current
  // engine's log. Clan and IP are the sign-in's to set.
  ::rask::Status ParseFullData(const std::vector<std::string>& data);

  bool IsStaff() const { return UserStatus == Status::Admin || UserStatus == Status::Moderator; }
};

}  // namespace rask
