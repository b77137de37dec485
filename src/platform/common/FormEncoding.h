#pragma once
// application/x-www-form-urlencoded, as browsers send it and PHP decodes it.
// Kept apart from the HTTP client so that the wire protocol and the server can
// use it without linking libcurl.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/common/Result.h"

namespace rask::net {

struct FormField {
  std::string Name;
  std::string Value;
  bool operator==(const FormField&) const = default;
};

// Fields in the order they were added; the same name may appear twice.
using FormFields = std::vector<FormField>;

// The value of the last field called `name` (as PHP reads forms), if there is one.
std::optional<std::string> FieldValue(const FormFields& fields, std::string_view name);

// Percent-encodes every byte outside the unreserved set A-Z a-z 0-9 - . _ ~
// (upper-case hex digits). Spaces become "%20".
std::string PercentEncode(std::string_view text);
// Decodes "%XX" and "+" (as a space). Fails on a malformed escape.
Result<std::string> PercentDecode(std::string_view text);

// "name=value&name=value" in field order.
std::string EncodeForm(const FormFields& fields);
// The reverse; fails on a malformed escape. Empty text gives no fields; empty
// segments ("a=1&&b=2") are skipped and a segment without "=" is a field with
// an empty value, as PHP reads them.
Result<FormFields> DecodeForm(std::string_view body);

}  // namespace rask::net
