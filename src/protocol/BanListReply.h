#pragma once
// The start-up ban list (BanList "typ" 0). A reply containing "result" lists
// one ban per line, "User|Reason|IP|BannedBy"; a reply containing "empty"
// means nobody is banned; anything else is a server problem.

#include <string>
#include <string_view>
#include <vector>

namespace rask::protocol {

struct BanEntry {
  std::string User;
  std::string Reason;
  std::string IP;
  std::string BannedBy;
  bool operator==(const BanEntry&) const = default;
};

enum class BanListKind { Listed, Empty, Other };

struct BanListReply {
  BanListKind Kind = BanListKind::Other;
  // For Listed: every line that is not empty, is not the token line "result"
  // (surrounding blanks allowed) and has at least four "|"-separated parts
  // (further parts are ignored). An entry may hold the word "result".
  std::vector<BanEntry> Entries;
  // Non-empty lines skipped because they had fewer than four parts.
  int SkippedLines = 0;
};

// Never fails; "result" is tested before "empty". Line ends may be "\n" or
// "\r\n".
BanListReply ParseBanListReply(std::string_view body);

// The server's reply: "empty" for no entries, else "result" and one line per
// entry, each ended by a line feed. "|", line feeds and carriage returns
// inside a field would break the line format, so they become spaces.
std::string FormatBanListReply(const std::vector<BanEntry>& entries);

}  // namespace rask::protocol
