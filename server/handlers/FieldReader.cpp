/*
 * Reads single fields out of a decoded form and checks the characters of texts. The typed and
 * defaulting readers end in Text, so the size limit applies before a value is copied or parsed.
 * The text checks build on each other: CheckName starts with CheckShownText, which uses
 * IsStorableText, which ends in IsUtf8WithoutNul. The readers look only at presence, length and
 * number format, so a caller that needs storable text has to run a check on what it read.
 */
#include "server/handlers/FieldReader.h"

#include "protocol/Form.h"
#include "protocol/Numbers.h"

namespace rask::server {

Result<std::string> FieldReader::Text(std::string_view name, std::size_t maxBytes) const {
  const auto value = protocol::Form::FieldValue(fields, name);
  if (!value) {
    return MakeError(ErrorCode::Invalid, "missing field \"" + std::string(name) + "\"");
  }
  if (value->size() > maxBytes) {
    return MakeError(ErrorCode::Invalid, "field \"" + std::string(name) + "\" is longer than " +
                                             std::to_string(maxBytes) + " bytes");
  }
  return std::string(*value);
}

Result<std::string> FieldReader::TextOr(std::string_view name, std::size_t maxBytes,
                                        std::string_view fallback) const {
  // Only absence selects the fallback; a field that is present but too long still fails in Text.
  // The fallback itself is not measured against maxBytes.
  if (!Has(name)) {
    return std::string(fallback);
  }
  return Text(name, maxBytes);
}

Result<std::int32_t> FieldReader::Int(std::string_view name) const {
  // The limit of 16 bytes leaves room for the longest 32-bit value, "-2147483648" with 11
  // characters, while keeping huge inputs away from the parser.
  RASK_TRY_ASSIGN(const auto text, Text(name, limit::Number));
  const auto number = protocol::ParseInt32(text);
  if (!number) {
    return MakeError(ErrorCode::Invalid, "field \"" + std::string(name) + "\" is not a whole number");
  }
  return *number;
}

Result<std::int32_t> FieldReader::IntOr(std::string_view name, std::int32_t fallback) const {
  if (!Has(name)) {
    return fallback;
  }
  return Int(name);
}

bool FieldReader::Has(std::string_view name) const {
  return protocol::Form::FieldValue(fields, name).has_value();
}

namespace {
// Length of the UTF-8 sequence starting at text[i], or 0 when it is invalid
// (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // Plain char may be signed; without the cast a lead such as 0xC3 would be negative and pass the
  // ASCII test below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // The high bits of the lead give the length, its low bits the top of the code point. For C3 A9
  // the lead leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    return 0;
  }
  // Has to come before the loop, which reads up to text[i + length - 1]; a sequence cut off at the
  // end is invalid.
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      return 0;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // The smallest code point that needs this length. C0 AF decodes to 0x2F, below 0x80, so this
  // second spelling of "/" is refused.
  const std::uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return length;
}
}  // namespace

bool IsUtf8WithoutNul(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\0') {
      return false;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      return false;
    }
    // The length is at least 1 here, so the loop always moves on.
    i += length;
  }
  return true;
}

bool IsStorableText(std::string_view text) {
  // Bytes of a multi-byte sequence are all 0x80 or above, so a byte test
  // finds the ASCII controls and "|" wherever they stand.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '|') {
      return false;
    }
  }
  return IsUtf8WithoutNul(text);
}

Status CheckShownText(std::string_view text, std::string_view what, std::size_t maxBytes) {
  if (text.empty()) {
    return MakeError(ErrorCode::Invalid, std::string(what) + " is empty");
  }
  if (text.size() > maxBytes) {
    return MakeError(ErrorCode::Invalid,
                     std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
  }
  if (!IsStorableText(text)) {
    return MakeError(ErrorCode::Invalid, std::string(what) + " holds a character that is not allowed");
  }
  return Ok();
}

Status CheckName(std::string_view text, std::string_view what, std::size_t maxBytes) {
  RASK_TRY(CheckShownText(text, what, maxBytes));
  if (text.find_first_of("/:") != std::string_view::npos) {
    return MakeError(ErrorCode::Invalid, std::string(what) + " must not contain \"/\" or \":\"");
  }
  // front() and back() need a non-empty text, which CheckShownText has already ensured.
  if (text.front() == ' ' || text.back() == ' ') {
    return MakeError(ErrorCode::Invalid, std::string(what) + " must not start or end with a space");
  }
  return Ok();
}

}  // namespace rask::server
