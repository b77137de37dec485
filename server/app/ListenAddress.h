#pragma once
// The "ADDRESS:PORT" form of listening addresses.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/common/Result.h"

namespace rask::server {

// "ADDR:PORT" or "[v6]:PORT" into address and port; port 0 allowed.
Result<std::pair<std::string, std::uint16_t>> SplitListenAddress(const std::string& text);

}  // namespace rask::server
