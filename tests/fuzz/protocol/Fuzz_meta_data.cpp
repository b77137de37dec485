// Fuzz target: the user metadata JSON parser.
#include <string_view>

#include "FuzzMain.h"
#include "protocol/MetaDataJson.h"

// Metadata that parses is formatted and parsed a second time, and a refusal there traps. The two
// values are not compared; only acceptance is required.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto meta = rask::protocol::ParseMetaData(text);
  if (meta.IsOk()) {
    const auto again = rask::protocol::ParseMetaData(rask::protocol::FormatMetaData(meta.Value()));
    if (!again.IsOk()) {
      __builtin_trap();
    }
  }
  return 0;
}
