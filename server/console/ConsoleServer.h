#pragma once
// The operator console on its own listening address, beside the game's
// server and on its store. It listens on loopback only: operators on other
// machines reach it through an SSH tunnel, so its cookie never crosses a
// network in clear.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/common/Result.h"
#include "server/app/Metrics.h"
#include "server/console/ConsoleSettings.h"
#include "server/store/Store.h"

namespace rask::server::console {

class ConsoleServer {
 public:
  // Reads the console's files and starts listening. `metrics` may be null.
  static Result<std::unique_ptr<ConsoleServer>> Start(const ConsoleSettings& settings, Store& store,
                                                      const Metrics* metrics);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  std::uint16_t Port() const;
  // "http://127.0.0.1:PORT/"
  std::string Url() const;
  void Stop();

  struct Parts;

 private:
  ConsoleServer() = default;
  std::unique_ptr<Parts> parts;
};

}  // namespace rask::server::console
