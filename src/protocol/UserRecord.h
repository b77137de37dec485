#pragma once
// The user record text that the sign-in script returns on success: one line of
// at least 16 parts separated by "|".
//
//   0 "success"      4 deaths     8 account ID        12 clan (-1: none)
//   1 user name      5 score      9 friends, "/"      13 inviting clans, ","
//   2 nick name      6 play time 10 coins             14 purchases list
//   3 kills          7 status    11 address on file   15 metadata JSON
//
// Further parts are ignored when reading.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/MetaDataJson.h"
#include "protocol/Roles.h"
#include "protocol/ShopPurchase.h"

namespace rask::protocol {

inline constexpr std::size_t UserRecordParts = 16;

struct UserRecord {
  std::string LoginName;
  std::string NickName;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t PlayTime = 0;
  AccountStatus Status = AccountStatus::NormalUser;
  std::int32_t ID = 0;
  // Field 9 split at every "/"; an empty part gives no friends.
  std::vector<std::string> Friends;
  std::int32_t Coins = 0;
  std::string SavedIP;
  std::int32_t ClanID = -1;
  std::vector<std::int32_t> ClanInvitations;
  // Field 14 as sent and decoded.
  std::string PurchasesLine;
  std::vector<ke_ShopPurchase> Purchases;
  // Field 15 as sent, and read (the new-record defaults when it is empty or
  // malformed).
  std::string MetaDataJson;
  MetaDataFields MetaData;
  // One line for each part that was malformed and read as its default; the
  // reader decides where to report them. Empty for a sound record.
  std::vector<std::string> Warnings;

  bool operator==(const UserRecord&) const = default;
};

// Splits text at every "|" (empty parts kept).
std::vector<std::string> SplitRecordParts(std::string_view text);

// Reads a record from its parts; part 0 is not read (the caller tested it for
// "success"). Fails (Invalid, naming the part) when there are fewer than 16
// parts, a number part (3-8, 10, 12) is not a 32-bit decimal integer, the
// status is outside 0..3, or the purchases list is malformed. Either a whole
// record or an error: never a half-filled one.
//
// The invitations (13) and the metadata (15) are player data that one bad
// stored value would otherwise make unreadable at every later sign-in: an
// invitation that is not a number gives no invitations, and malformed
// metadata gives the new-record metadata (MetaDataJson keeps the text as
// sent); each adds one line to Warnings.
Result<UserRecord> ParseUserRecord(const std::vector<std::string>& parts);
Result<UserRecord> ParseUserRecord(std::string_view text);

// The record line for the server, starting with "success". Fails (Invalid)
// when a text part other than the metadata holds "|" (the client could not
// split it back), or when a name in Friends holds "/". Purchases are encoded
// from `Purchases` (PurchasesLine is ignored) and the metadata is sent as
// MetaDataJson (MetaData is ignored). A "|" inside the metadata JSON is
// written as \u007c (the same JSON); an empty MetaDataJson stays empty,
// which readers take as the new-record metadata. A Friends list of one empty
// name cannot be told from no friends.
Result<std::string> FormatUserRecord(const UserRecord& record);

}  // namespace rask::protocol
