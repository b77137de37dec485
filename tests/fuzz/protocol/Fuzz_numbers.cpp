// Fuzz target: decimal number text as both ends read it, and the friend list
// a player's form carries. A number that parses prints back as a number that
// parses to the same value; names joined and split again are the same names.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzMain.h"
#include "protocol/FriendList.h"
#include "protocol/Numbers.h"
#include "protocol/Replies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto value = p::ParseInt32(text)) {
    if (p::ParseInt32(p::FormatInt32(*value)) != value) std::abort();
  }
  if (auto value = p::ParseInt64Exact(text)) {
    if (p::ParseInt64Exact(std::to_string(*value)) != value) std::abort();
  }
  (void)p::ParseErrorCode(text);
  (void)p::ParseCoinsSavedTotal(text);
  const auto names = p::SplitFriendList(text);
  if (p::SplitFriendList(p::JoinFriendList(names)) != names) std::abort();
  return 0;
}
