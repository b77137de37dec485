// Fuzz target: UTF-16LE to UTF-8, the last step of reading a remembered value.
#include <algorithm>
#include <string_view>

#include "../protocol/FuzzMain.h"
#include "platform/crypto/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace crypto = rask::crypto;
  const crypto::ByteView bytes(data, size);
  const auto text = crypto::FromUtf16Le(bytes);
  if (text) {
    // Well-formed UTF-16 has exactly one UTF-8 form, and it converts back.
    const crypto::Bytes back = crypto::ToUtf16Le(text.Value());
    if (back.size() != size || !std::equal(back.begin(), back.end(), data)) {
      __builtin_trap();
    }
  }
  // The encoder must cope with any bytes (invalid UTF-8 becomes U+FFFD) and
  // always give text that decodes.
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  if (!crypto::FromUtf16Le(crypto::ToUtf16Le(utf8))) {
    __builtin_trap();
  }
  return 0;
}
