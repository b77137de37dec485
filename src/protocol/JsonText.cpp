/*
 * Wraps the JSON library so that bad text, bad UTF-8 and unsuitable numbers give none or a
 * replacement character instead of an exception.
 */
#include "protocol/JsonText.h"

namespace rask::protocol {

std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view text) {
  auto value = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

std::string CompactJson(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', /*ensure_ascii=*/false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::int32_t> JsonInt32(const nlohmann::ordered_json& value) {
  // Unsigned values also count as integers in the library, so they are tested first: read as
  // signed, 18446744073709551615 could turn into -1 and pass the range check.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(INT32_MAX)) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
  }
  // Fractions, strings and other kinds end here; even 5.0 is refused, being stored as a float.
  return std::nullopt;
}

}  // namespace rask::protocol
