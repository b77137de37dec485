#pragma once
// The whole reference server in one object: store, services, script router,
// HTTP front and metrics endpoint. `rask serve` runs one until a signal;
// tests and the embedded server of `rask play` start one in-process.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/common/Result.h"
#include "server/app/ServeOptions.h"

namespace rask::server {

class Store;

class GameServer {
 public:
  // Opens (and migrates) the store, reads the catalogues from the content
  // folder, and starts listening. Fails with a text fit for the operator.
  static Result<std::unique_ptr<GameServer>> Start(ServeOptions options);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  std::uint16_t Port() const;
  // 0 when the metrics endpoint is off.
  std::uint16_t MetricsPort() const;
  // "http://127.0.0.1:PORT/php/" (https with TLS): what clients use as host path.
  std::string BaseUrl() const;
  // The one-line start-up message: where it listens and which store it uses.
  std::string StartupLine() const;
  Store& GetStore();
  const ServeOptions& Options() const;

  // Stops listening and finishes the requests in flight; idempotent.
  void Stop();

  struct Parts;

 private:
  GameServer() = default;
  std::unique_ptr<Parts> parts;
};

// The store URL with any password replaced by "***", for messages.
std::string RedactDatabaseUrl(const std::string& url);

}  // namespace rask::server
