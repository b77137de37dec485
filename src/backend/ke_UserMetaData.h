#pragma once
// Free-form player data kept on the server as JSON under the key "meta":
// {"rawData":{"WeaponsLoadouts":"","ClassKit":0}} for a new record. The
// framework's class customization reads and writes the fields.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask {

class ke_UserMetaData {
 public:
  struct RawData {
    std::string WeaponsLoadouts;
    std::int32_t ClassKit = 0;
    bool operator==(const RawData&) const = default;
  };

  RawData rawData;

  // Compact JSON, members in field order, no white space.
  std::string ToString() const;
  // Members the text lacks keep their defaults. Invalid for text that is not
  // such a JSON object.
  static Result<ke_UserMetaData> FromJson(std::string_view json);

  bool operator==(const ke_UserMetaData&) const = default;
};

// For VeynResult::FromJson<ke_UserMetaData>(); throws nlohmann's type_error
// on a mismatched document, which FromJson turns into an error value.
void from_json(const nlohmann::json& json, ke_UserMetaData& data);

}  // namespace rask
