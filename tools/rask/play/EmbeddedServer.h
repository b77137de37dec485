#pragma once
// The server `rask play` starts when it is not given one: the reference game
// server in this process, on 127.0.0.1 and a port the system picks, with a
// SQLite database in a temporary folder that is removed when it stops.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/common/Result.h"

namespace rask::server {
class GameServer;
}

namespace rask::play {

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  static Result<TempFolder> Create(const std::string& prefix);
  TempFolder(TempFolder&& other) noexcept : path(std::move(other.path)) { other.path.clear(); }
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  const std::filesystem::path& Path() const { return path; }

 private:
  explicit TempFolder(std::filesystem::path folder) : path(std::move(folder)) {}
  void Remove();
  std::filesystem::path path;
};

class EmbeddedServer {
 public:
  // Starts the server on the game data of contentFolder with the shared
  // secret. The database and the e-mail outbox go into `folder`. It checks
  // Facebook tokens signed with socialTokenKey and local app-store receipts
  // signed with receiptKey, or with keys of its own when they are empty.
  static Result<std::unique_ptr<EmbeddedServer>> Start(const std::filesystem::path& contentFolder,
                                                       const std::string& secretKey,
                                                       const std::filesystem::path& folder,
                                                       std::string socialTokenKey = {},
                                                       std::string receiptKey = {});
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

  // "http://127.0.0.1:PORT/php/": the host path players use.
  std::string HostPath() const;
  server::GameServer& Server() { return *server; }
  // The key of the Facebook tokens it takes, for the players' local
  // Facebook (never logged).
  const std::string& SocialTokenKey() const { return socialTokenKey; }
  // The key of the app-store receipts it credits, for the players' local
  // app store (never logged).
  const std::string& ReceiptKey() const { return receiptKey; }
  // Stops listening and finishes the requests in flight; idempotent.
  void Stop();

 private:
  EmbeddedServer() = default;
  std::unique_ptr<server::GameServer> server;
  std::string socialTokenKey;
  std::string receiptKey;
};

}  // namespace rask::play
