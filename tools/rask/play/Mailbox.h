#pragma once
// The players' mail, read from a game server's outbox folder (rask serve
// --outbox): one file per message, headers, a blank line, a plain-text body;
// the file names sort in sending order. A player looks for the newest
// message to their address and opens the link in it, as a person does with a
// confirmation mail. One mailbox serves every player of a run (one thread);
// each file is read once. Links are never logged: they carry one-time tokens.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/common/Result.h"

namespace rask::play {

class Mailbox {
 public:
  explicit Mailbox(std::filesystem::path outboxFolder) : folder(std::move(outboxFolder)) {}

  const std::filesystem::path& Folder() const { return folder; }

  // The link of the newest message to address (compared without regard to
  // case): the first line of its body that is an http:// or https://
  // address. Nothing while no message with a link has come for it. Fails
  // when the folder cannot be read.
  Result<std::optional<std::string>> LinkFor(const std::string& address);

 private:
  struct Newest {
    std::string File;
    std::string Link;
  };
  Status ReadNewMessages();

  std::filesystem::path folder;
  std::set<std::string> read;
  std::map<std::string, Newest> newestByAddress;
};

// The addressee and the first link of one message's text; empty parts when
// the message has none.
struct MailLink {
  std::string To;
  std::string Link;
};
MailLink ReadMailLink(const std::string& messageText);

}  // namespace rask::play
