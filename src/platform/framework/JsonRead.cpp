/*
 * Reads single fields of a JSON object into typed variables. Each reader looks up the key, returns
 * true at once when it is absent, then checks type and range. The output is written only after the
 * checks pass, so a failed read leaves it as it was. The error text is not cleared on success, so
 * the return value alone tells the outcome.
 */
#include "platform/framework/JsonRead.h"

#include <cmath>
#include <limits>

namespace rask::framework_detail {

namespace {
// The pointer leads into the object itself, so it is valid only while that object lives unchanged.
// A field holding JSON null is found, and the readers then reject it as the wrong type.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

void Describe(std::string& error, std::string_view key, std::string_view expected) {
  error = "field \"" + std::string(key) + "\" is not " + std::string(expected);
}
}  // namespace

bool ReadString(const nlohmann::json& object, std::string_view key, std::string& out, std::string& error) {
  const nlohmann::json* value = Find(object, key);
  if (value == nullptr) return true;
  if (!value->is_string()) {
    Describe(error, key, "a text");
    return false;
  }
  out = value->get<std::string>();
  return true;
}

bool ReadInt32(const nlohmann::json& object, std::string_view key, std::int32_t& out, std::string& error) {
  const nlohmann::json* value = Find(object, key);
  if (value == nullptr) return true;
  if (value->is_number_integer()) {
    // Unsigned JSON integers above the signed 64-bit range still fail below.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Describe(error, key, "a 32-bit integer");
      return false;
    }
    // Large unsigned values were refused above, so this conversion cannot wrap. The check below
    // still matters for negatives: -3000000000 is an integer but fails the lower bound.
    const auto wide = value->get<std::int64_t>();
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) {
      Describe(error, key, "a 32-bit integer");
      return false;
    }
    out = static_cast<std::int32_t>(wide);
    return true;
  }
  if (value->is_number_float()) {
    // 35.0 is accepted (hand-edited files), 35.5 is not.
    const double real = value->get<double>();
    // The range is tested before the cast, because casting an out-of-range double to an integer is
    // undefined. 1e10 is whole but fails here.
    if (std::isfinite(real) && std::floor(real) == real && real >= std::numeric_limits<std::int32_t>::min() &&
        real <= std::numeric_limits<std::int32_t>::max()) {
      out = static_cast<std::int32_t>(real);
      return true;
    }
  }
  Describe(error, key, "a 32-bit integer");
  return false;
}

bool ReadFloat(const nlohmann::json& object, std::string_view key, float& out, std::string& error) {
  const nlohmann::json* value = Find(object, key);
  if (value == nullptr) return true;
  if (!value->is_number()) {
    Describe(error, key, "a number");
    return false;
  }
  const double real = value->get<double>();
  // A double can exceed what a float holds: 1e39 is finite here but too large, so it is refused
  // before narrowing.
  if (!std::isfinite(real) || std::fabs(real) > static_cast<double>(std::numeric_limits<float>::max())) {
    Describe(error, key, "a finite number");
    return false;
  }
  out = static_cast<float>(real);
  return true;
}

bool ReadBool(const nlohmann::json& object, std::string_view key, bool& out, std::string& error) {
  const nlohmann::json* value = Find(object, key);
  if (value == nullptr) return true;
  if (!value->is_boolean()) {
    Describe(error, key, "true or false");
    return false;
  }
  out = value->get<bool>();
  return true;
}

}  // namespace rask::framework_detail
