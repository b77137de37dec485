// Fuzz target: the init reply parser.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/InitReply.h"

// No result is checked: the target looks only for crashes while arbitrary bytes, empty input
// included, are parsed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto reply = rask::protocol::ParseInitReply(text);
  (void)reply;
  return 0;
}
