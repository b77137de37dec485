// The store suite on PostgreSQL: each test gets a new database on a server
// that this test binary starts for itself.
#include "server/store/PostgresServer.h"
#include "server/store/StoreFixture.h"

namespace rask::server::testing {

std::optional<std::string> FreshStoreUrl(std::string& why) {
  PostgresServer& server = PostgresServer::Shared();
  if (!server.Running()) {
    why = server.Why();
    return std::nullopt;
  }
  const std::string name = server.CreateDatabase();
  if (name.empty()) {
    why = server.Why();
    return std::nullopt;
  }
  return server.UrlFor(name);
}

}  // namespace rask::server::testing
