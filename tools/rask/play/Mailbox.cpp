/*
 * Scans a folder for .eml files and keeps, for each lower-cased recipient address, the link of the
 * message whose file name sorts last. A lookup first takes in the files not read before, then
 * searches the map. The names already read and the links found stay in memory as long as the
 * mailbox, so a link remains available after its file is gone.
 */
#include "tools/rask/play/Mailbox.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rask::play {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "To: <a@b>" or "To: a@b": the address alone.
std::string AddressOf(const std::string& headerValue) {
  const auto open = headerValue.find('<');
  // The search for '>' starts at the '<', so an earlier '>' does not count. "Ann <a@b>" has them
  // at 4 and 8, which leaves the 3 characters a@b.
  const auto close = headerValue.find('>', open == std::string::npos ? 0 : open);
  if (open != std::string::npos && close != std::string::npos) {
    return Trim(headerValue.substr(open + 1, close - open - 1));
  }
  return Trim(headerValue);
}

}  // namespace

MailLink ReadMailLink(const std::string& messageText) {
  MailLink mail;
  std::istringstream lines(messageText);
  std::string line;
  bool inBody = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inBody) {
      if (line.empty()) {
        inBody = true;
      } else if (StartsWith(Lower(line), "to:")) {
        mail.To = AddressOf(line.substr(3));
      }
      // Header lines and the blank line itself never reach the link search below.
      continue;
    }
    const std::string text = Trim(line);
    if (StartsWith(text, "http://") || StartsWith(text, "https://")) {
      mail.Link = text;
      break;
    }
  }
  return mail;
}

Status Mailbox::ReadNewMessages() {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return MakeError(ErrorCode::Io, "the mailbox " + folder.string() + " cannot be read: " + error.message());
  }
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Files the server is still writing start with a dot.
    if (name.empty() || name.front() == '.' || entry.path().extension() != ".eml" || read.count(name) != 0) {
      continue;
    }
    std::ifstream file(entry.path(), std::ios::binary);
    // The name is not yet in read here, so a later call tries this file again.
    if (!file) {
      return MakeError(ErrorCode::Io,
                       "the mailbox " + folder.string() + " has a message this user cannot read: " + name);
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Marked before parsing, so a message without an address or link is not opened again.
    read.insert(name);
    MailLink mail = ReadMailLink(text.str());
    if (mail.To.empty() || mail.Link.empty()) continue;
    Newest& newest = newestByAddress[Lower(mail.To)];
    // Directory order is unspecified, so the names decide. A new map entry has an empty File,
    // which sorts before every real name.
    if (name > newest.File) newest = Newest{name, std::move(mail.Link)};
  }
  return Ok();
}

Result<std::optional<std::string>> Mailbox::LinkFor(const std::string& address) {
  // Only messages not read before are opened, so looking again is cheap.
  RASK_TRY(ReadNewMessages());
  const auto found = newestByAddress.find(Lower(address));
  if (found == newestByAddress.end()) return std::optional<std::string>();
  return std::optional<std::string>(found->second.Link);
}

}  // namespace rask::play
