/*
 * Loads JSON documents by name and keeps parsed ones in a cache. A load checks the name, then the
 * cache, and only then opens the file, so a document put in by AddJson is served without any file.
 */
#include "platform/engine/Resources.h"

#include <fstream>
#include <sstream>

namespace rask::engine {

bool Resources::IsValidName(std::string_view name) {
  // The name becomes part of a file path: keep it a plain file name.
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (const char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '_' || ch == '-' || ch == '.' || ch == ' ';
    if (!ok) return false;
  }
  // Two dots inside a longer name, as in "a..b", pass the character test and are refused here.
  return name.find("..") == std::string_view::npos;
}

Result<nlohmann::json> Resources::LoadJson(std::string_view name) {
  if (!IsValidName(name))
    return MakeError(ErrorCode::Invalid, "not an asset name: '" + std::string(name) + "'");
  if (const auto it = cache.find(name); it != cache.end()) return it->second;
  const std::string path = folder + "/" + std::string(name) + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) return MakeError(ErrorCode::NotFound, "no asset '" + std::string(name) + "' (" + path + ")");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return MakeError(ErrorCode::Io, "cannot read " + path);
  // The false argument turns off parse exceptions; bad text yields a discarded value instead.
  nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
  if (document.is_discarded()) return MakeError(ErrorCode::Corrupt, path + " is not valid JSON");
  // Only successes are cached, so a failed load tries the file again next time.
  cache.emplace(std::string(name), document);
  return document;
}

void Resources::AddJson(std::string name, nlohmann::json document) {
  // Replaces a document already cached under this name.
  cache[std::move(name)] = std::move(document);
}

void Resources::Unload(std::string_view name) {
  if (const auto it = cache.find(name); it != cache.end()) cache.erase(it);
}

}  // namespace rask::engine
