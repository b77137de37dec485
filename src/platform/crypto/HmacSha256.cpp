/*
 * Computes a keyed SHA-256 digest in one OpenSSL call and returns it as hex text.
 */
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  const unsigned char* ok =
      HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
           reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data(), &length);
  if (ok == nullptr) return {};
  // Only the first length bytes are digest, 32 for SHA-256; the buffer is larger.
  return ToHex(ByteView(digest.data(), length));
}

}  // namespace rask::crypto
