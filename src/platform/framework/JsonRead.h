#pragma once
// Strict field readers for the framework's content documents: a field that is
// absent keeps the caller's default, one that is present with the wrong type
// is an error naming it. Internal to the framework.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::framework_detail {

// Each returns false (and fills `error`) when the field exists but does not fit.
bool ReadString(const nlohmann::json& object, std::string_view key, std::string& out, std::string& error);
bool ReadInt32(const nlohmann::json& object, std::string_view key, std::int32_t& out, std::string& error);
bool ReadFloat(const nlohmann::json& object, std::string_view key, float& out, std::string& error);
bool ReadBool(const nlohmann::json& object, std::string_view key, bool& out, std::string& error);

}  // namespace rask::framework_detail
