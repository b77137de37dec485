// Fuzz target: the start-up ban list parser.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/BanListReply.h"

// Parses the text and, when it holds a ban list, formats the entries and parses them again. The
// second result is not compared, so only crashes count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto reply = rask::protocol::ParseBanListReply(text);
  if (reply.Kind == rask::protocol::BanListKind::Listed) {
    const auto again = rask::protocol::ParseBanListReply(rask::protocol::FormatBanListReply(reply.Entries));
    (void)again;
  }
  return 0;
}
