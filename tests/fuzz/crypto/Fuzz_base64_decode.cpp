// Fuzz target: the strict Base64 decoder (remembered values, receipts).
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace crypto = rask::crypto;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto decoded = crypto::Base64Decode(text);
  if (decoded) {
    // The decoder rejects wrong lengths and padding, so what it accepts is
    // exactly four characters per three bytes, rounded up.
    if (text.size() != (decoded.Value().size() + 2) / 3 * 4) {
      __builtin_trap();
    }
    const auto again = crypto::Base64Decode(crypto::Base64Encode(decoded.Value()));
    if (!again || again.Value() != decoded.Value()) {
      __builtin_trap();
    }
  }
  const auto round = crypto::Base64Decode(crypto::Base64Encode(crypto::AsBytes(text)));
  if (!round || crypto::ToText(round.Value()) != text) {
    __builtin_trap();
  }
  return 0;
}
