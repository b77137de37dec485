// Fuzz target: the support ticket check reply parser.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/SupportReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto reply = rask::protocol::ParseSupportCheckReply(text);
  (void)reply;
  return 0;
}
