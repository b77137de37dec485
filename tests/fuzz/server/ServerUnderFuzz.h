#pragma once
// One whole server without the network for the fuzz targets, assembled as
// `rask serve` assembles it: a SQLite store in a temporary folder made once
// per process, cheap Argon2 parameters, an outbox in the same folder, a
// small catalogue and the script router. The folder goes when the process
// exits normally; a crashed run's folder is swept by the next run (its name
// carries the process id).

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/app/ServerAssembly.h"

namespace rask::server::fuzz {

// Fixed values for the fuzzer only; no deployment uses them.
inline constexpr const char* Secret = "fuzz-secret-not-for-production";
inline constexpr const char* ReceiptKey = "fuzz-receipt-key";

class ServerUnderFuzz {
 public:
  // The process's server, built on first use. Exits the process when it
  // cannot be assembled (nothing could be fuzzed).
  static ServerUnderFuzz& Instance();

  ScriptRouter& Router() { return *server.router; }
  Store& GetStore() { return *server.store; }
  const std::filesystem::path& Folder() const { return folder; }
  // Moves the store's clock on by a second per request so that limits and
  // key lifetimes are exercised without waiting.
  void Tick() { now.fetch_add(1); }
  // Drops the e-mails written so far (each reset request writes one).
  void ClearOutbox();

  ~ServerUnderFuzz();

 private:
  ServerUnderFuzz();
  static void SweepStaleFolders(const std::filesystem::path& temp);

  std::filesystem::path folder;
  std::atomic<std::int64_t> now{1'800'000'000};
  ServerAssembly server;
};

}  // namespace rask::server::fuzz
