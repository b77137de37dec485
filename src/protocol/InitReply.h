#pragma once
// The init handshake's reply: "address|version", the client's address as the
// server sees it and the current game version.

#include <optional>
#include <string>
#include <string_view>

namespace rask::protocol {

struct InitReply {
  std::string Address;
  // None when the reply had no "|" at all: a client that checks versions
  // should treat that as outdated rather than guess.
  std::optional<std::string> Version;
  bool operator==(const InitReply&) const = default;
};

// Never fails: part 0 is the address (possibly empty), part 1 the version;
// further parts are ignored.
InitReply ParseInitReply(std::string_view body);
std::string FormatInitReply(std::string_view address, std::string_view version);

}  // namespace rask::protocol
