/*
 * Converts UTF-8 text to ASCII or UTF-16LE, and UTF-16LE back to UTF-8, one code point at a time.
 * Both conversions from UTF-8 share one reader, which replaces malformed input and always
 * advances, so they cannot fail or loop forever. The way back is strict instead: it returns an
 * error at the first unpaired surrogate.
 */
#include "platform/crypto/Crypto.h"

namespace rask::crypto {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Reads one code point from UTF-8 at `pos` and advances past it. A byte that
// does not start a well-formed sequence (stray continuation, overlong form,
// surrogate, beyond U+10FFFF, cut short) yields U+FFFD and consumes that one
// byte only, so the following characters survive.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // The lead byte's high bits give the sequence length and its low bits the top of the value;
  // minimum is the smallest code point that needs that length.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    ++pos;
    return replacementCharacter;
  }
  if (pos + length > text.size()) {
    ++pos;
    return replacementCharacter;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return replacementCharacter;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // Catches what the bit patterns let through: C0 80 decodes to 0, below the minimum 0x80, and a
  // lead of F5 to F7 gives a value beyond 0x10FFFF. As one byte is consumed, C0 80 yields two
  // replacement characters, the second for the stray 80.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return replacementCharacter;
  }
  pos += length;
  return value;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which FromUtf16Le ensures; nothing is
// checked here. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Low byte first. Bits above 16 would be lost, so larger code points must be split into surrogates
// before the call.
void AppendUnit(Bytes& out, char32_t unit) {
  out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  out.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
}

}  // namespace

Bytes ToAscii(std::string_view utf8) {
  Bytes ascii;
  // Enough for any input: even a four-byte character gives only two "?".
  ascii.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, pos);
    if (cp < 0x80) {
      ascii.push_back(static_cast<std::uint8_t>(cp));
    } else {
      // The game's hashes fold its UTF-16 text, where a character beyond
      // U+FFFF is two units: two "?", or an emoji in a nick hashes apart.
      ascii.push_back(std::uint8_t{'?'});
      if (cp >= 0x10000) ascii.push_back(std::uint8_t{'?'});
    }
  }
  return ascii;
}

Bytes ToUtf16Le(std::string_view utf8) {
  Bytes out;
  out.reserve(utf8.size() * 2);
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, pos);
    if (cp < 0x10000) {
      AppendUnit(out, cp);
    } else {
      // The 20 bits of the offset are shared between two units: U+1F600 has offset 0xF600, giving
      // D83D and DE00.
      const char32_t offset = cp - 0x10000;
      AppendUnit(out, 0xD800 + (offset >> 10));
      AppendUnit(out, 0xDC00 + (offset & 0x3FF));
    }
  }
  return out;
}

Result<std::string> FromUtf16Le(ByteView bytes) {
  if (bytes.size() % 2 != 0) return MakeError(ErrorCode::Invalid, "UTF-16 text has an odd number of bytes");
  std::string text;
  // Only a first guess, since a unit from 0x800 up takes three bytes in UTF-8 and the string may
  // grow.
  text.reserve(bytes.size());
  const auto unitAt = [&](std::size_t i) -> char32_t {
    return char32_t{bytes[i]} | (char32_t{bytes[i + 1]} << 8);
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A low surrogate in a valid pair is consumed with its high one below, so one met here stands
    // alone.
    if (unit >= 0xDC00 && unit <= 0xDFFF)
      return MakeError(ErrorCode::Invalid, "unpaired low surrogate in UTF-16 text");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 2 >= bytes.size())
        return MakeError(ErrorCode::Invalid, "unpaired high surrogate in UTF-16 text");
      const char32_t low = unitAt(i + 2);
      if (low < 0xDC00 || low > 0xDFFF)
        return MakeError(ErrorCode::Invalid, "unpaired high surrogate in UTF-16 text");
      AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      // Skips the low surrogate; the loop's own step skips the high one.
      i += 2;
    } else {
      AppendUtf8(text, unit);
    }
  }
  return text;
}

}  // namespace rask::crypto
