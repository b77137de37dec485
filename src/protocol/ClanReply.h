#pragma once
// Replies of the Clans script's queries (ClanRequests.h). Lines end with
// "\n"; fields are "|"-separated; texts never hold "|" or line breaks (the
// formatters turn them into spaces).
//
//   info:    "success|clanID|name|description|score|members|leaderID"
//   members: "success\n" then "accountID|name|nick|role|score" per member,
//            highest role first (role: Member 0, Officer 1, Commander 2, Leader 3)
//   clans:   "success\n" then "clanID|name|score|members" per clan, best first
//   created: "done|clanID|coins left"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"

namespace rask::protocol {

struct ClanInfo {
  std::int32_t ClanID = -1;
  std::string Name;
  std::string Description;
  std::int64_t Score = 0;
  std::int32_t Members = 0;
  std::int32_t LeaderID = 0;
  bool operator==(const ClanInfo&) const = default;
};

struct ClanMemberLine {
  std::int32_t AccountID = 0;
  std::string Name;
  std::string Nick;
  std::int32_t Role = 0;
  std::int32_t Score = 0;
  bool operator==(const ClanMemberLine&) const = default;
};

struct ClanLine {
  std::int32_t ClanID = -1;
  std::string Name;
  std::int64_t Score = 0;
  std::int32_t Members = 0;
  bool operator==(const ClanLine&) const = default;
};

struct ClanCreated {
  std::int32_t ClanID = -1;
  std::int32_t CoinsLeft = 0;
  bool operator==(const ClanCreated&) const = default;
};

std::string FormatClanInfo(const ClanInfo& info);
Result<ClanInfo> ParseClanInfo(std::string_view body);

std::string FormatClanMembers(const std::vector<ClanMemberLine>& members);
Result<std::vector<ClanMemberLine>> ParseClanMembers(std::string_view body);

std::string FormatClanList(const std::vector<ClanLine>& clans);
Result<std::vector<ClanLine>> ParseClanList(std::string_view body);

std::string FormatClanCreated(const ClanCreated& created);
Result<ClanCreated> ParseClanCreated(std::string_view body);

}  // namespace rask::protocol
