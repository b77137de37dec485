// Fuzz target: the reply to a coin change (DataBase "typ" 6), "save" and the
// total the server now holds, which the client reads.
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "protocol/Replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto total = p::ParseCoinsSavedTotal(body);
  if (total && p::ParseCoinsSavedTotal(p::FormatCoinsSavedReply(*total)) != total) {
    __builtin_trap();
  }
  return 0;
}
