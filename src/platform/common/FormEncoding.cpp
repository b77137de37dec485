/*
 * Turns name/value fields into form text and back. Encoding escapes names and values before
 * joining them with = and &, and decoding splits on those separators before unescaping, so an
 * escaped separator inside a value stays data. A malformed escape ends decoding with an error and
 * no partial field list.
 */
#include "platform/common/FormEncoding.h"

#include <algorithm>

namespace rask::net {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// Gives 0 to 15, or -1 for a character that is no hex digit. Both letter cases are accepted,
// although PercentEncode writes upper case.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> FieldValue(const FormFields& fields, std::string_view name) {
  // The last one wins, as PHP reads a form that repeats a name.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
    if (it->Name == name) return it->Value;
  }
  return std::nullopt;
}

std::string PercentEncode(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (char ch : text) {
    // Bytes from 0x80 up may be negative as char, which would make the shift below index outside
    // digits.
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded.push_back(ch);
    } else {
      encoded.push_back('%');
      encoded.push_back(digits[c >> 4]);
      encoded.push_back(digits[c & 0x0F]);
    }
  }
  return encoded;
}

Result<std::string> PercentDecode(std::string_view text) {
  // Most values (names, numbers, hashes) need no decoding at all.
  if (text.find_first_of("+%") == std::string_view::npos) return std::string(text);
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      decoded.push_back(' ');
    } else if (c == '%') {
      // The bound keeps both digits inside the text: "%4" has size 2, so -1 stands in and the
      // escape is refused, while "%41" gives 4 * 16 + 1 = 65, an "A".
      const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) {
        return MakeError(ErrorCode::Invalid, "malformed percent escape at offset " + std::to_string(i));
      }
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      decoded.push_back(c);
    }
  }
  return decoded;
}

std::string EncodeForm(const FormFields& fields) {
  std::string body;
  for (const FormField& field : fields) {
    // Empty only before the first field, since even a field with empty name and value adds "=".
    if (!body.empty()) body.push_back('&');
    body += PercentEncode(field.Name);
    body.push_back('=');
    body += PercentEncode(field.Value);
  }
  return body;
}

Result<FormFields> DecodeForm(std::string_view body) {
  FormFields fields;
  fields.reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), '&')) + 1);
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view segment = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (segment.empty()) continue;
    // Only the first "=" separates, so "a=b=c" gives the value "b=c".
    const std::size_t equals = segment.find('=');
    RASK_TRY_ASSIGN(auto name, PercentDecode(segment.substr(0, equals)));
    RASK_TRY_ASSIGN(auto value, PercentDecode(equals == std::string_view::npos ? std::string_view()
                                                                               : segment.substr(equals + 1)));
    fields.push_back({std::move(name), std::move(value)});
  }
  return fields;
}

}  // namespace rask::net
