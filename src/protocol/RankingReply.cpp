/*
 * Builds the ranking request and converts the ranking reply between its struct and line-based
 * text. FormatRankingReply and ParseRankingReply have to agree on the order of the seven parts,
 * since a part is known only by its position. Parsing is all or nothing: one malformed line
 * discards the entire reply.
 */
#include "protocol/RankingReply.h"

#include "protocol/Fields.h"
#include "protocol/Numbers.h"
#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

// Places count from 1, so "0" and "-1" are refused just like text that is not a number.
std::optional<std::int64_t> ParsePlace(std::string_view text) {
  const auto place = ParseInt64Exact(text);
  if (!place || *place < 1) return std::nullopt;
  return place;
}

}  // namespace

Form RankingForm(std::optional<std::string_view> loginName, std::int32_t top) {
  Form form;
  // Without a login name the field is left out altogether, not sent empty.
  if (loginName) {
    form.Add(field::Name, *loginName);
  }
  form.Add(field::Top, top);
  return form;
}

std::string FormatRankingReply(const RankingReply& reply) {
  std::string text(token::Success);
  text += '\n';
  for (const auto& line : reply.Lines) {
    text += std::to_string(line.Place) + "|" + LineSafe(line.NickName) + "|" + FormatInt32(line.Kills) + "|" +
            FormatInt32(line.Deaths) + "|" + FormatInt32(line.Score) + "|" + FormatInt32(line.PlayTime) +
            "|" + FormatInt32(line.ClanID) + "\n";
  }
  if (reply.OwnPlace) {
    text += "you|" + std::to_string(*reply.OwnPlace) + "\n";
  }
  return text;
}

Result<RankingReply> ParseRankingReply(std::string_view body) {
  // substr shortens the length for a body smaller than the token, so a short or empty body
  // compares unequal and does not throw.
  if (body.substr(0, token::Success.size()) != token::Success) {
    return MakeError(ErrorCode::Invalid, "the ranking reply does not begin with \"success\"");
  }
  RankingReply reply;
  // The newline after "success" leaves an empty first piece, which the loop skips. A body such as
  // "successpt" passes the prefix test but then fails, because "pt" is a line with one part.
  const auto lines = SplitAt(body.substr(token::Success.size()), '\n');
  for (auto line : lines) {
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      continue;
    }
    const auto parts = SplitAt(line, '|');
    // Tested before the count of seven, which would reject this line. It is accepted at any
    // position, and a later one replaces an earlier one.
    if (parts.size() == 2 && parts[0] == "you") {
      const auto place = ParsePlace(parts[1]);
      if (!place) {
        return MakeError(ErrorCode::Invalid, "malformed own place in the ranking");
      }
      reply.OwnPlace = place;
      continue;
    }
    if (parts.size() != 7) {
      return MakeError(ErrorCode::Invalid, "a ranking line does not have 7 parts");
    }
    RankingLine entry;
    const auto place = ParsePlace(parts[0]);
    const auto kills = ParseInt32(parts[2]);
    const auto deaths = ParseInt32(parts[3]);
    const auto score = ParseInt32(parts[4]);
    const auto playTime = ParseInt32(parts[5]);
    const auto clan = ParseInt32(parts[6]);
    if (!place || !kills || !deaths || !score || !playTime || !clan) {
      return MakeError(ErrorCode::Invalid, "a ranking line has a malformed number");
    }
    entry.Place = *place;
    entry.NickName = std::string(parts[1]);
    entry.Kills = *kills;
    entry.Deaths = *deaths;
    entry.Score = *score;
    entry.PlayTime = *playTime;
    entry.ClanID = *clan;
    reply.Lines.push_back(std::move(entry));
  }
  return reply;
}

}  // namespace rask::protocol
