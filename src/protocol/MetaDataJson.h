#pragma once
// The user metadata as JSON: {"rawData":{"WeaponsLoadouts":"...","ClassKit":N}}.
// Saved under the key "meta" and returned as part 15 of the user record.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::protocol {

struct MetaDataFields {
  std::string WeaponsLoadouts;
  std::int32_t ClassKit = 0;
  bool operator==(const MetaDataFields&) const = default;
};

// The metadata of a new record, byte for byte.
inline constexpr std::string_view NewRecordMetaDataJson =
    R"({"rawData":{"WeaponsLoadouts":"","ClassKit":0}})";

// Compact JSON, members in the order above, no white space. A "|" inside
// the loadout text is written as the JSON escape \u007c, so the text can
// travel as the last "|"-separated part of the user record unchanged in
// meaning.
std::string FormatMetaData(const MetaDataFields& data);

// Members that the text lacks keep their defaults and unknown members are
// ignored. Fails (Invalid) on text that is not a JSON object, a "rawData"
// that is not an object, a "WeaponsLoadouts" that is not a string (null reads
// as empty) or a "ClassKit" that is not a 32-bit integer.
Result<MetaDataFields> ParseMetaData(std::string_view json);

}  // namespace rask::protocol
