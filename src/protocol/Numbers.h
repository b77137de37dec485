#pragma once
// Decimal number text as both ends of the wire read it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rask::protocol {

// A 32-bit signed decimal integer: optional white space (space, tab, line
// feed, vertical tab, form feed, carriage return) around it, an optional
// leading "+" or "-", then at least one digit. None for anything else,
// including values outside the 32-bit range.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// A 64-bit signed decimal integer written exactly: an optional "-", then
// digits, nothing around them.
std::optional<std::int64_t> ParseInt64Exact(std::string_view text);
// Decimal text of a 32-bit integer.
std::string FormatInt32(std::int32_t value);

}  // namespace rask::protocol
