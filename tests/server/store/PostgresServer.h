#pragma once
// A private PostgreSQL server for the tests: initdb into a temporary folder,
// listening only on a Unix socket in that folder, stopped and removed when the
// test binary exits. When the tests run as root the server runs as the
// "postgres" system user, since PostgreSQL refuses to run as root.

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include "server/store/TempFolder.h"

namespace rask::server::testing {

class PostgresServer {
 public:
  // The one server of this process, started on first use.
  static PostgresServer& Shared();

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // False with the reason in Why() when no server could be started here.
  bool Running() const { return pid > 0; }
  const std::string& Why() const { return why; }

  // A libpq URI for the named database of this server.
  std::string UrlFor(const std::string& database) const;
  // Creates a new, empty database and returns its name; empty (reason in Why()) on failure.
  std::string CreateDatabase();
  // Ends every session on the database, as a server restart would; true when done.
  bool TerminateSessions(const std::string& database);

  // Stops the server as an operator would (fast shutdown), and starts it
  // again on the same data: for tests of an outage of the database.
  void Stop();
  // True when it accepts connections again.
  bool Restart();

 private:
  PostgresServer();
  void Start();

  TempFolder folder{"rask-pg"};
  std::string why;
  pid_t pid = -1;
  std::mutex lock;
  int databases = 0;
};

}  // namespace rask::server::testing
