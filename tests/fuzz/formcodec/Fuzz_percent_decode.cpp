// Fuzz target: percent-decoding of one form value.
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/common/FormEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = rask::net::PercentDecode(text);
  if (decoded) {
    // Decoding never grows the text, and encoding gives it back exactly.
    if (decoded.Value().size() > text.size()) {
      __builtin_trap();
    }
    const auto again = rask::net::PercentDecode(rask::net::PercentEncode(decoded.Value()));
    if (!again || again.Value() != decoded.Value()) {
      __builtin_trap();
    }
  }
  // Any bytes at all survive the encoder.
  const auto round = rask::net::PercentDecode(rask::net::PercentEncode(text));
  if (!round || round.Value() != text) {
    __builtin_trap();
  }
  return 0;
}
