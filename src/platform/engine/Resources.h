#pragma once
// Settings assets and game data loaded by name from the content folder:
// LoadJson("ShopData") reads <content>/ShopData.json once and caches it. The
// typed settings classes read fields through JsonField, which falls back to
// their default for a missing field or one of the wrong type.

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/common/Result.h"

namespace rask::engine {

class Resources {
 public:
  explicit Resources(std::string contentFolder) : folder(std::move(contentFolder)) {}

  // The parsed document, from the cache after the first successful load.
  // NotFound when there is no such file, Corrupt when it is not JSON,
  // Invalid for a name that is not a plain asset name (empty, a path, "..").
  Result<nlohmann::json> LoadJson(std::string_view name);
  // Puts a document in the cache under name, as if loaded (tests, generated data).
  void AddJson(std::string name, nlohmann::json document);
  // Forgets cached documents so the next load reads the file again.
  void Unload(std::string_view name);
  void UnloadAll() { cache.clear(); }

  const std::string& ContentFolder() const { return folder; }
  // Asset names are letters, digits, '_', '-', '.', ' ', and never "." or "..".
  static bool IsValidName(std::string_view name);

 private:
  std::string folder;
  std::map<std::string, nlohmann::json, std::less<>> cache;
};

// document[key] as T; fallback when the document is not an object, the key is
// missing, or the value does not convert (numbers convert between integer and
// floating point; nothing converts to or from text).
template <class T>
T JsonField(const nlohmann::json& document, std::string_view key, T fallback) {
  if (!document.is_object()) return fallback;
  const auto it = document.find(key);
  if (it == document.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return it->is_boolean() ? it->template get<bool>() : fallback;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (!it->is_number()) return fallback;
    if constexpr (std::is_integral_v<T>) {
      const double v = it->template get<double>();
      if (!(v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
            v <= static_cast<double>(std::numeric_limits<T>::max()))) {
        return fallback;
      }
    }
    return it->template get<T>();
  } else if constexpr (std::is_convertible_v<T, std::string>) {
    return it->is_string() ? it->template get<std::string>() : fallback;
  } else {
    try {
      return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
      return fallback;
    }
  }
}

// Text fields with a literal fallback: JsonField(doc, "HostPath", "").
inline std::string JsonField(const nlohmann::json& document, std::string_view key, const char* fallback) {
  return JsonField<std::string>(document, key, std::string(fallback));
}

}  // namespace rask::engine
