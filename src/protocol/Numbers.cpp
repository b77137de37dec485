/*
 * Reads decimal text strictly into integers: the whole text has to be used up, and any failure
 * gives an empty optional instead of a partial value. ParseInt32 tolerates outer white space and a
 * plus sign, while ParseInt64Exact accepts neither.
 */
#include "protocol/Numbers.h"

#include <charconv>

namespace rask::protocol {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    // One sign is removed at most, so "+-5" fails the digit test below.
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would accept its own leading "-"; digits only from here.
  if (text.empty() || text.front() < '0' || text.front() > '9') {
    return std::nullopt;
  }
  // Read the magnitude wide so that -2147483648 fits before the sign is applied.
  std::int64_t magnitude = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, magnitude);
  // Catches both a magnitude too large for 64 bits and trailing text, as in "12 3", where reading
  // stops at the inner space.
  if (ec != std::errc() || ptr != end) {
    return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::string FormatInt32(std::int32_t value) { return std::to_string(value); }

std::optional<std::int64_t> ParseInt64Exact(std::string_view text) {
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace rask::protocol
