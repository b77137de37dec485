#pragma once
// The Clans script's request kinds ("type"). Every clan request carries
// "hash" = MD5 of the secret alone, like the clan score (type 99). Accounts
// are named by their decimal number; the acting player is "id".
//
// | type | request         | fields after "type" and "hash"        | reply (ClanReply.h)        |
// |------|-----------------|---------------------------------------|----------------------------|
// | 1    | clan info       | "clanID"                              | info line                  |
// | 2    | create          | "id", "clanName", "clanDescription"   | "done|clanID|coins left"   |
// | 3    | members         | "clanID"                              | member lines               |
// | 4    | kick            | "id", "target"                        | "done"                     |
// | 5    | promote         | "id", "target"                        | "done"                     |
// | 6    | demote          | "id", "target"                        | "done"                     |
// | 7    | search          | "text"                                | clan lines                 |
// | 8    | top clans       | (none)                                | clan lines                 |
// | 9    | invite          | "id", "targetName"                    | "done"                     |
// | 10   | accept invite   | "id", "clanID"                        | "done"                     |
// | 11   | decline invite  | "id", "clanID"                        | "done"                     |
// | 12   | leave           | "id"                                  | "done"                     |
// | 13   | join            | "id", "clanID"                        | "done"                     |
// | 99   | clan score      | "clanID", "settings" (score to add)   | "done"                     |
//
// The server decides every change by the acting player's role as it stores
// it: only a higher role kicks or changes a role, a change never lifts a
// member to the actor's role or above, and a leaving Leader hands the clan
// to the highest, longest member. A refusal is a sentence for the player,
// without "done" or "success".

#include <cstdint>
#include <string_view>

#include "protocol/Form.h"

namespace rask::protocol {

enum class ClanType : std::int32_t {
  Info = 1,
  Create = 2,
  Members = 3,
  Kick = 4,
  Promote = 5,
  Demote = 6,
  Search = 7,
  Top = 8,
  Invite = 9,
  Accept = 10,
  Decline = 11,
  Leave = 12,
  Join = 13,
  Score = 99,
};

namespace field {
inline constexpr std::string_view ClanName = "clanName";
inline constexpr std::string_view ClanDescription = "clanDescription";
inline constexpr std::string_view Target = "target";
inline constexpr std::string_view TargetName = "targetName";
inline constexpr std::string_view Text = "text";
}  // namespace field

inline constexpr std::int32_t ClanListLimit = 50;

// "type" then "hash"; the caller adds the kind's fields in the table's order.
Form ClanForm(ClanType type, std::string_view secret);

}  // namespace rask::protocol
