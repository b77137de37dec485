// Fuzz target: the ranking reply as the framework's ranking window reads it.
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "protocol/RankingReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto parsed = p::ParseRankingReply(body);
  if (parsed) {
    // One pass through the formatter normalises; a second changes nothing.
    const std::string once = p::FormatRankingReply(parsed.Value());
    const auto again = p::ParseRankingReply(once);
    if (!again || p::FormatRankingReply(again.Value()) != once) {
      __builtin_trap();
    }
  }
  return 0;
}
