/*
 * Converts bytes to Base64 text and back by collecting up to 24 bits at a time in an integer:
 * three bytes on one side, four 6-bit values on the other. Encoding indexes the alphabet directly,
 * while decoding looks characters up in a reverse table built from it at compile time. An
 * incomplete last group is handled after the main loop.
 */
#include <array>

#include "platform/crypto/Crypto.h"

namespace rask::crypto {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t notInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  table.fill(notInAlphabet);
  // Stops before the terminating NUL of alphabet, so NUL stays as invalid as "=" does.
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  return table;
}
constexpr std::array<std::uint8_t, 256> decodeTable = MakeDecodeTable();

}  // namespace

std::string Base64Encode(ByteView bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group =
        (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    text.push_back(alphabet[(group >> 18) & 0x3F]);
    text.push_back(alphabet[(group >> 12) & 0x3F]);
    text.push_back(alphabet[(group >> 6) & 0x3F]);
    text.push_back(alphabet[group & 0x3F]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing bytes count as zero bits: the single byte 0x4D gives indexes 19 and 16, so
    // "TQ==".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    text.push_back(alphabet[(group >> 18) & 0x3F]);
    text.push_back(alphabet[(group >> 12) & 0x3F]);
    text.push_back(rest == 2 ? alphabet[(group >> 6) & 0x3F] : '=');
    text.push_back('=');
  }
  return text;
}

// Strict: whole groups of four, "=" only as the last one or two characters,
// and the bits that padding leaves over must be zero, so each byte string has
// exactly one accepted text (an altered text cannot decode to the same bytes).
Result<Bytes> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return MakeError(ErrorCode::Invalid, "Base64 text length is not a multiple of 4");
  std::size_t padding = 0;
  // A non-empty text has at least four characters here, so size() - 2 is in range. Further "="
  // signs count as data and fail the table lookup.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  const std::size_t dataChars = text.size() - padding;
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    const std::uint8_t value = decodeTable[static_cast<unsigned char>(text[i])];
    if (value == notInAlphabet) return MakeError(ErrorCode::Invalid, "invalid character in Base64 text");
    group = (group << 6) | value;
    if (i % 4 == 3) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
    }
  }
  // Two characters left 12 bits, of which the top 8 are the byte: "TQ==" leaves 0x4D0, so 0x4D and
  // four zero bits.
  if (padding == 2) {
    if ((group & 0x0F) != 0) return MakeError(ErrorCode::Invalid, "non-zero padding bits in Base64 text");
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (padding == 1) {
    // Three characters left 18 bits: two bytes and two spare bits.
    if ((group & 0x03) != 0) return MakeError(ErrorCode::Invalid, "non-zero padding bits in Base64 text");
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return bytes;
}

}  // namespace rask::crypto
