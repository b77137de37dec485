/*
 * Converts between ban entries and reply text. The parser settles the kind from tokens found
 * anywhere in the body, then goes through a listed body line by line, storing entries and counting
 * lines that are too short. The formatter writes the layout that the parser reads back.
 */
#include "protocol/BanListReply.h"

#include "protocol/Replies.h"
#include "protocol/Split.h"

namespace rask::protocol {

namespace {

// The token line itself, not an entry that merely mentions the word (a
// reason such as "result of a review" or a user named "results").
bool IsTokenLine(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  const auto last = line.find_last_not_of(" \t");
  return line.substr(first, last - first + 1) == token::Result;
}

}  // namespace

BanListReply ParseBanListReply(std::string_view body) {
  BanListReply reply;
  if (HasToken(body, token::Result)) {
    reply.Kind = BanListKind::Listed;
    for (std::string_view line : SplitAt(body, '\n')) {
      // Splitting at "\n" leaves the "\r" of a "\r\n" ending on the line, where it would become
      // part of the last field.
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
      }
      if (line.empty() || IsTokenLine(line)) {
        continue;
      }
      const auto parts = SplitAt(line, '|');
      // "a|b|c" gives three parts and is only counted; "a|b|c|d|e" gives five, and the first four
      // make the entry.
      if (parts.size() < 4) {
        ++reply.SkippedLines;
        continue;
      }
      reply.Entries.push_back(BanEntry{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                                       std::string(parts[3])});
    }
  } else if (HasToken(body, token::Empty)) {
    reply.Kind = BanListKind::Empty;
  }
  return reply;
}

std::string FormatBanListReply(const std::vector<BanEntry>& entries) {
  if (entries.empty()) {
    return std::string(token::Empty);
  }
  std::string text(token::Result);
  text.push_back('\n');
  for (const BanEntry& entry : entries) {
    text.append(LineSafe(entry.User)).push_back('|');
    text.append(LineSafe(entry.Reason)).push_back('|');
    text.append(LineSafe(entry.IP)).push_back('|');
    text.append(LineSafe(entry.BannedBy)).push_back('\n');
  }
  return text;
}

}  // namespace rask::protocol
