#include "server/app/ServerConfig.h"

namespace rask::server {

std::string RedactDatabaseUrl(const std::string& url) {
  std::string text = url;
  // postgresql://user:password@host/db -> postgresql://user:***@host/db
  const auto scheme = text.find("://");
  const auto at = text.find('@');
  if (scheme != std::string::npos && at != std::string::npos && at > scheme) {
    const auto colon = text.find(':', scheme + 3);
    if (colon != std::string::npos && colon < at) {
      text = text.substr(0, colon + 1) + "***" + text.substr(at);
    }
  }
  // ...?password=secret&... -> ...?password=***&...
  for (auto p = text.find("password="); p != std::string::npos; p = text.find("password=", p + 1)) {
    const auto start = p + 9;
    const auto end = text.find('&', start);
    text.replace(start, end == std::string::npos ? std::string::npos : end - start, "***");
  }
  return text;
}

}  // namespace rask::server
