/*
 * Converts the player record to and from JSON text through the protocol functions. The JSON
 * library's hook uses the same parser, so both ways in apply the same rules.
 */
#include "backend/ke_UserMetaData.h"

#include "protocol/MetaDataJson.h"

namespace rask {

std::string ke_UserMetaData::ToString() const {
  return protocol::FormatMetaData({rawData.WeaponsLoadouts, rawData.ClassKit});
}

Result<ke_UserMetaData> ke_UserMetaData::FromJson(std::string_view json) {
  RASK_TRY_ASSIGN(auto fields, protocol::ParseMetaData(json));
  ke_UserMetaData data;
  data.rawData.WeaponsLoadouts = std::move(fields.WeaponsLoadouts);
  data.rawData.ClassKit = fields.ClassKit;
  return data;
}

void from_json(const nlohmann::json& json, ke_UserMetaData& data) {
  // Turned back into text so that FromJson does all the parsing.
  auto parsed = ke_UserMetaData::FromJson(json.dump());
  if (!parsed) {
    throw nlohmann::json::type_error::create(302, parsed.ErrorText(), &json);
  }
  data = std::move(parsed).Value();
}

}  // namespace rask
