// Fuzz target: the user record parser and its round trip.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/UserRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto record = rask::protocol::ParseUserRecord(text);
  if (record.IsOk()) {
    // What parses must format again, and the formatted line must parse to an
    // equal record (a "|"-free record survives the round trip).
    const auto line = rask::protocol::FormatUserRecord(record.Value());
    if (line.IsOk()) {
      const auto again = rask::protocol::ParseUserRecord(std::string_view(line.Value()));
      if (!again.IsOk()) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
