// Fuzz target: the Clans script's query replies as the client reads them.
// The first byte picks the reply kind (info, members, clan list, created).
// What parses must format and parse again to the same text (the formatters
// turn separators inside texts into spaces, so one pass normalises).
#include <string>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "protocol/ClanReply.h"

namespace {

template <class Parse, class Format>
void RoundTrip(std::string_view body, Parse parse, Format format) {
  const auto parsed = parse(body);
  if (!parsed) {
    return;
  }
  const std::string once = format(parsed.Value());
  const auto again = parse(once);
  if (!again || format(again.Value()) != once) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace p = rask::protocol;
  if (size == 0) {
    return 0;
  }
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      RoundTrip(body, p::ParseClanInfo, p::FormatClanInfo);
      break;
    case 1:
      RoundTrip(body, p::ParseClanMembers, p::FormatClanMembers);
      break;
    case 2:
      RoundTrip(body, p::ParseClanList, p::FormatClanList);
      break;
    default:
      RoundTrip(body, p::ParseClanCreated, p::FormatClanCreated);
      break;
  }
  return 0;
}
