#pragma once
// Small helpers for the JSON records of the wire format (internal).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rask::protocol {

// Parses without throwing; none for text that is not JSON.
std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view text);
// Compact JSON; invalid UTF-8 in strings becomes U+FFFD instead of throwing.
std::string CompactJson(const nlohmann::ordered_json& value);
// An integer member within the 32-bit range; none otherwise.
std::optional<std::int32_t> JsonInt32(const nlohmann::ordered_json& value);

}  // namespace rask::protocol
