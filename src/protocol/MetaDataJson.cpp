/*
 * Converts the user metadata between its struct and a small JSON text that can sit inside a
 * "|"-separated record. Writing escapes every bar after serialising, and reading needs no matching
 * step because the JSON parser turns the escape back into a bar.
 */
#include "protocol/MetaDataJson.h"

#include "protocol/JsonText.h"

namespace rask::protocol {

namespace {

// '|' separates the parts of the user record; in JSON it can only occur
// inside a string, where \u007c means the same character.
std::string EscapeBars(std::string json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    if (c == '|') {
      out.append("\\u007c");
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string FormatMetaData(const MetaDataFields& data) {
  nlohmann::ordered_json raw;
  // ordered_json keeps insertion order, so swapping these assignments would change the text.
  raw["WeaponsLoadouts"] = data.WeaponsLoadouts;
  raw["ClassKit"] = data.ClassKit;
  nlohmann::ordered_json root;
  root["rawData"] = std::move(raw);
  return EscapeBars(CompactJson(root));
}

Result<MetaDataFields> ParseMetaData(std::string_view json) {
  const auto root = ParseJsonText(json);
  if (!root || !root->is_object()) {
    return MakeError(ErrorCode::Invalid, "metadata is not a JSON object");
  }
  MetaDataFields data;
  const auto raw = root->find("rawData");
  // A missing or null rawData is not an error: the defaults are returned, an empty loadout and kit
  // 0.
  if (raw == root->end() || raw->is_null()) {
    return data;
  }
  if (!raw->is_object()) {
    return MakeError(ErrorCode::Invalid, "metadata rawData is not an object");
  }
  if (const auto loadouts = raw->find("WeaponsLoadouts"); loadouts != raw->end() && !loadouts->is_null()) {
    if (!loadouts->is_string()) {
      return MakeError(ErrorCode::Invalid, "metadata WeaponsLoadouts is not a string");
    }
    data.WeaponsLoadouts = loadouts->get<std::string>();
  }
  if (const auto kit = raw->find("ClassKit"); kit != raw->end()) {
    const auto value = JsonInt32(*kit);
    if (!value) {
      return MakeError(ErrorCode::Invalid, "metadata ClassKit is not a 32-bit integer");
    }
    data.ClassKit = *value;
  }
  return data;
}

}  // namespace rask::protocol
