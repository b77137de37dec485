/*
 * Splits a listening address at the closing bracket if it opens with one, otherwise at the last
 * colon, then parses the port as a 16-bit number.
 */
#include "server/app/ListenAddress.h"

#include <charconv>

namespace rask::server {

Result<std::pair<std::string, std::uint16_t>> SplitListenAddress(const std::string& text) {
  std::string host;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return MakeError(ErrorCode::Invalid, "expected [ADDRESS]:PORT, not \"" + text + "\"");
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // The last colon counts, so an unbracketed "::1:80" gives the host "::1" and the port "80".
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
      return MakeError(ErrorCode::Invalid, "expected ADDRESS:PORT, not \"" + text + "\"");
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  std::uint32_t number = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  // from_chars stops at the first non-digit: "80x" yields 80 but leaves end short of the text's
  // end, and is refused.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number > 65535) {
    return MakeError(ErrorCode::Invalid,
                     "the port must be a whole number from 0 to 65535, not \"" + port + "\"");
  }
  return std::make_pair(host, static_cast<std::uint16_t>(number));
}

}  // namespace rask::server
