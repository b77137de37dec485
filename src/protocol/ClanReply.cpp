/*
 * Writes and reads the clan replies, with a formatter and a parser for each kind. Parsers check
 * the leading token and the exact number of fields, then convert the numbers, and return an
 * Invalid error at the first mismatch rather than a partial result. The two list parsers share
 * BodyLines, which strips the token and hands them the remaining lines.
 */
#include "protocol/ClanReply.h"

#include <optional>

#include "protocol/Numbers.h"
#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

Error Malformed(std::string_view what) {
  return MakeError(ErrorCode::Invalid, "malformed clan " + std::string(what));
}

// The lines after a leading "success" line, without empty ones.
Result<std::vector<std::string_view>> BodyLines(std::string_view body, std::string_view what) {
  // substr stops at the end of a short body, so a text shorter than the token simply compares
  // unequal.
  if (body.substr(0, token::Success.size()) != token::Success) {
    return Malformed(what);
  }
  // The views point into body, so the caller's text must outlive them; the list parsers copy the
  // names into strings before returning.
  std::vector<std::string_view> lines;
  // For "success\n5|A" the text after the token starts with the line feed, so the first piece is
  // empty and is dropped below.
  for (auto line : SplitAt(body.substr(token::Success.size()), '\n')) {
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace

std::string FormatClanInfo(const ClanInfo& info) {
  return std::string(token::Success) + "|" + FormatInt32(info.ClanID) + "|" + LineSafe(info.Name) + "|" +
         LineSafe(info.Description) + "|" + std::to_string(info.Score) + "|" + FormatInt32(info.Members) +
         "|" + FormatInt32(info.LeaderID);
}

Result<ClanInfo> ParseClanInfo(std::string_view body) {
  // The leader's number is the last field, so a line end left on the body would become part of the
  // text to parse as a number.
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
    body.remove_suffix(1);
  }
  const auto parts = SplitAt(body, '|');
  // The token and six fields make seven parts; an extra "|" in a name would shift the later
  // fields, so any other count is refused.
  if (parts.size() != 7 || parts[0] != token::Success) {
    return Malformed("info");
  }
  const auto id = ParseInt32(parts[1]);
  const auto score = ParseInt64Exact(parts[4]);
  const auto members = ParseInt32(parts[5]);
  const auto leader = ParseInt32(parts[6]);
  if (!id || !score || !members || !leader) {
    return Malformed("info");
  }
  return ClanInfo{*id, std::string(parts[2]), std::string(parts[3]), *score, *members, *leader};
}

// With no members the text is just "success\n", which ParseClanMembers reads back as an empty
// list, not as an error.
std::string FormatClanMembers(const std::vector<ClanMemberLine>& members) {
  std::string text = std::string(token::Success) + "\n";
  for (const auto& m : members) {
    text += FormatInt32(m.AccountID) + "|" + LineSafe(m.Name) + "|" + LineSafe(m.Nick) + "|" +
            FormatInt32(m.Role) + "|" + FormatInt32(m.Score) + "\n";
  }
  return text;
}

Result<std::vector<ClanMemberLine>> ParseClanMembers(std::string_view body) {
  RASK_TRY_ASSIGN(const auto lines, BodyLines(body, "member list"));
  std::vector<ClanMemberLine> members;
  for (const auto line : lines) {
    const auto parts = SplitAt(line, '|');
    // One bad line fails the whole list, unlike the ban list, where short lines are skipped and
    // counted.
    if (parts.size() != 5) {
      return Malformed("member line");
    }
    const auto id = ParseInt32(parts[0]);
    const auto role = ParseInt32(parts[3]);
    const auto score = ParseInt32(parts[4]);
    // Roles run from Member 0 to Leader 3, so a 4 or a -1 is refused here and callers get only
    // known ranks.
    if (!id || !role || !score || *role < 0 || *role > 3) {
      return Malformed("member line");
    }
    members.push_back({*id, std::string(parts[1]), std::string(parts[2]), *role, *score});
  }
  return members;
}

std::string FormatClanList(const std::vector<ClanLine>& clans) {
  std::string text = std::string(token::Success) + "\n";
  for (const auto& c : clans) {
    text += FormatInt32(c.ClanID) + "|" + LineSafe(c.Name) + "|" + std::to_string(c.Score) + "|" +
            FormatInt32(c.Members) + "\n";
  }
  return text;
}

Result<std::vector<ClanLine>> ParseClanList(std::string_view body) {
  RASK_TRY_ASSIGN(const auto lines, BodyLines(body, "list"));
  std::vector<ClanLine> clans;
  for (const auto line : lines) {
    const auto parts = SplitAt(line, '|');
    if (parts.size() != 4) {
      return Malformed("list line");
    }
    const auto id = ParseInt32(parts[0]);
    // A clan's score is 64 bits wide, unlike a member's, so it needs the wider parser.
    const auto score = ParseInt64Exact(parts[2]);
    const auto members = ParseInt32(parts[3]);
    if (!id || !score || !members) {
      return Malformed("list line");
    }
    clans.push_back({*id, std::string(parts[1]), *score, *members});
  }
  return clans;
}

std::string FormatClanCreated(const ClanCreated& created) {
  return std::string(token::Done) + "|" + FormatInt32(created.ClanID) + "|" + FormatInt32(created.CoinsLeft);
}

// "done|7|120" gives ClanID 7 and CoinsLeft 120; a bare "done" has one part and is refused.
Result<ClanCreated> ParseClanCreated(std::string_view body) {
  const auto parts = SplitAt(body, '|');
  if (parts.size() != 3 || parts[0] != token::Done) {
    return Malformed("creation reply");
  }
  const auto id = ParseInt32(parts[1]);
  const auto coins = ParseInt32(parts[2]);
  if (!id || !coins) {
    return Malformed("creation reply");
  }
  return ClanCreated{*id, *coins};
}

}  // namespace rask::protocol
