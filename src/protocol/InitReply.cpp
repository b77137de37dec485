/*
 * Reads and writes the init reply, splitting or joining the address and version at "|".
 */
#include "protocol/InitReply.h"

#include "protocol/Split.h"

namespace rask::protocol {

InitReply ParseInitReply(std::string_view body) {
  const auto parts = SplitAt(body, '|');
  InitReply reply;
  reply.Address = std::string(parts[0]);
  // "host|" sets an empty Version, while "host" leaves it none.
  if (parts.size() > 1) {
    reply.Version = std::string(parts[1]);
  }
  return reply;
}

std::string FormatInitReply(std::string_view address, std::string_view version) {
  std::string text(address);
  text.push_back('|');
  text.append(version);
  return text;
}

}  // namespace rask::protocol
