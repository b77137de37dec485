// The store suite on SQLite: each test gets a new database file in a folder of
// this process that is removed when the tests end.
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "server/store/StoreFixture.h"
#include "server/store/TempFolder.h"

namespace rask::server::testing {

std::optional<std::string> FreshStoreUrl(std::string& why) {
  static TempFolder folder("rask-store-sqlite");
  static std::atomic<int> next{0};
  if (folder.Path().empty()) {
    why = "cannot create a temporary folder";
    return std::nullopt;
  }
  return "sqlite:" + (folder.Path() / ("db" + std::to_string(next++) + ".sqlite")).string();
}

}  // namespace rask::server::testing
