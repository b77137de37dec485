#pragma once
// The ranking script (framework's ranking window). Request fields, all
// optional, no hash (the ranking is public):
//   "name" = a login name whose place is asked for, "top" = how many of the
//   best players to list (1..100, default 50).
// Reply: "success", then one line per player, best first,
//   "place|nick|kills|deaths|score|playTime|clanID"
// and, when "name" was given and exists, a last line "you|place". An empty
// ranking is the account error code 10 (NoUserInRanking). Lines end with "\n".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"
#include "protocol/Form.h"

namespace rask::protocol {

namespace field {
inline constexpr std::string_view Top = "top";
}  // namespace field

inline constexpr std::int32_t RankingDefaultTop = 50;
inline constexpr std::int32_t RankingMaxTop = 100;

struct RankingLine {
  std::int64_t Place = 0;
  std::string NickName;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  std::int32_t PlayTime = 0;
  std::int32_t ClanID = -1;
  bool operator==(const RankingLine&) const = default;
};

struct RankingReply {
  std::vector<RankingLine> Lines;
  std::optional<std::int64_t> OwnPlace;
  bool operator==(const RankingReply&) const = default;
};

Form RankingForm(std::optional<std::string_view> loginName, std::int32_t top);

// "|" and line breaks in a nick would shift the fields; they become spaces.
std::string FormatRankingReply(const RankingReply& reply);
// Fails (Invalid) on a reply that does not begin with "success" or has a
// malformed line; the code 10 reply is an Invalid error as well (callers
// test ParseErrorCode first when they want to tell it apart).
Result<RankingReply> ParseRankingReply(std::string_view body);

}  // namespace rask::protocol
