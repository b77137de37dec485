#pragma once
// Cryptographic primitives and text encodings on OpenSSL. Failures are values.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Result.h"

namespace rask::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string ToText(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// MD5 digest of the bytes of `data`.
std::array<std::uint8_t, 16> Md5(ByteView data);
// 32 lower-case hexadecimal digits of the MD5 digest.
std::string Md5Hex(std::string_view data);
// Lower-case hexadecimal of any bytes.
std::string ToHex(ByteView bytes);

// AES-256 in CBC mode with PKCS#7 padding. Key is 32 bytes, IV 16 bytes.
Result<Bytes> Aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plain);
// Fails on a wrong key/IV size, a length that is not a multiple of 16, or bad padding.
Result<Bytes> Aes256CbcDecrypt(ByteView key, ByteView iv, ByteView cipher);

// 64 lower-case hexadecimal digits of HMAC-SHA256 of data under key; empty
// only if the library fails.
std::string HmacSha256Hex(std::string_view key, std::string_view data);

// PBKDF2 with HMAC-SHA1, any output length >= 1.
Result<Bytes> Pbkdf2HmacSha1(ByteView password, ByteView salt, int iterations, std::size_t length);

// Standard Base64 (RFC 4648 alphabet, "=" padding).
std::string Base64Encode(ByteView bytes);
// Rejects characters outside the alphabet, wrong padding and wrong lengths.
Result<Bytes> Base64Decode(std::string_view text);

// UTF-8 text to the 7-bit ASCII of its UTF-16 form: every UTF-16 unit
// outside 0..127 becomes one "?", so a character beyond U+FFFF (a surrogate
// pair) gives "??". An invalid UTF-8 byte counts as U+FFFD: one "?".
Bytes ToAscii(std::string_view utf8);
// UTF-8 text to UTF-16 little-endian without a byte-order mark. Invalid UTF-8
// sequences become U+FFFD.
Bytes ToUtf16Le(std::string_view utf8);
// UTF-16LE back to UTF-8; fails on an odd length or an unpaired surrogate.
Result<std::string> FromUtf16Le(ByteView bytes);

// Cryptographically random bytes (OpenSSL's RAND_bytes).
Result<Bytes> RandomBytes(std::size_t count);

}  // namespace rask::crypto
