/*
 * Fills a new buffer with random bytes from OpenSSL, or returns an error in place of the buffer.
 */
#include <openssl/rand.h>

#include <limits>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {

Result<Bytes> RandomBytes(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return MakeError(ErrorCode::Invalid, "too many random bytes requested");
  }
  Bytes bytes(count);
  // A count of zero succeeds with an empty result without calling OpenSSL.
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    return MakeError(ErrorCode::Internal, "the random generator is not seeded");
  }
  return bytes;
}

}  // namespace rask::crypto
