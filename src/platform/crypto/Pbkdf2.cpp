/*
 * Derives a chosen number of bytes from a password and salt through OpenSSL, after checking that
 * the arguments fit its interface.
 */
#include <openssl/evp.h>

#include <limits>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {

Result<Bytes> Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length) {
  // OpenSSL takes these sizes as int, so the checks below must come before the casts, which could
  // otherwise turn a large size negative.
  constexpr auto intMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (iterations < 1) return MakeError(ErrorCode::Invalid, "PBKDF2 needs at least one iteration");
  if (length < 1 || length > intMax)
    return MakeError(ErrorCode::Invalid, "PBKDF2 output length out of range");
  if (password.size() > intMax || salt.size() > intMax) {
    return MakeError(ErrorCode::Invalid, "PBKDF2 password or salt too large");
  }
  // Sized up front because OpenSSL writes straight into it.
  Bytes derived(length);
  // OpenSSL takes the password as char*; an empty span may have a null data().
  static const char empty = 0;
  const char* passwordText = password.empty() ? &empty : reinterpret_cast<const char*>(password.data());
  static const std::uint8_t emptySalt = 0;
  const std::uint8_t* saltBytes = salt.empty() ? &emptySalt : salt.data();
  if (PKCS5_PBKDF2_HMAC(passwordText, static_cast<int>(password.size()), saltBytes,
                        static_cast<int>(salt.size()), iterations, EVP_sha1(), static_cast<int>(length),
                        derived.data()) != 1) {
    return MakeError(ErrorCode::Internal, "PBKDF2-HMAC-SHA1 failed");
  }
  return derived;
}

}  // namespace rask::crypto
