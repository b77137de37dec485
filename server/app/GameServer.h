#pragma once
// The whole reference server in one object: the assembled server (store,
// services, script router), the access log, the HTTP front and the metrics
// endpoint. `rask serve` runs one until a signal;
// tests and the embedded server of `rask play` start one in-process.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/common/Result.h"
#include "server/app/ServerConfig.h"

namespace rask::server {

class Metrics;
class Store;

class GameServer {
 public:
  // Assembles the server from the configuration, reads the TLS files, and
  // starts listening. Fails with a text fit for the operator.
  static Result<std::unique_ptr<GameServer>> Start(ServerConfig config);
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
  // What the server has counted so far (the operator console draws it).
  const Metrics& GetMetrics() const;
  const ServerConfig& Config() const;

  // Refuses new connections, answers the requests in flight (waiting at
  // most the configured drain time), then stops; idempotent. False when
  // requests were still in flight at the end of the drain time.
  bool Stop();

  struct Parts;

 private:
  GameServer() = default;
  std::unique_ptr<Parts> parts;
};

}  // namespace rask::server
