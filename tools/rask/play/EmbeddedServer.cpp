#include "tools/rask/play/EmbeddedServer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/crypto/Crypto.h"
#include "server/app/GameServer.h"
#include "server/app/ServerConfig.h"

namespace rask::play {

Result<TempFolder> TempFolder::Create(const std::string& prefix) {
  std::error_code error;
  const auto base = std::filesystem::temp_directory_path(error);
  if (error) return MakeError(ErrorCode::Io, "no temporary folder: " + error.message());
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder private to this user (mode 0700).
  if (::mkdtemp(buffer.data()) == nullptr) {
    return MakeError(ErrorCode::Io,
                     "cannot create a temporary folder in " + base.string() + ": " + std::strerror(errno));
  }
  return TempFolder(std::filesystem::path(buffer.data()));
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path = std::move(other.path);
    other.path.clear();
  }
  return *this;
}

TempFolder::~TempFolder() { Remove(); }

void TempFolder::Remove() {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  path.clear();
}

Result<std::unique_ptr<EmbeddedServer>> EmbeddedServer::Start(const std::filesystem::path& contentFolder,
                                                              const std::string& secretKey,
                                                              const std::filesystem::path& folder,
                                                              std::string socialTokenKey,
                                                              std::string receiptKey) {
  for (std::string* key : {&socialTokenKey, &receiptKey}) {
    if (!key->empty()) continue;
    auto random = crypto::RandomBytes(32);
    if (!random) return MakeError(random.Err().Code, "embedded server: " + random.ErrorText());
    *key = crypto::ToHex(random.Value());
  }
  server::ServerConfig config;
  config.Http.Port = 0;
  config.DatabaseUrl = "sqlite:" + (folder / "server.db").string();
  config.ContentFolder = contentFolder;
  // Handed over in memory: the secret never lands on disk and never enters
  // the environment that child processes inherit.
  config.Handlers.SecretKey = secretKey;
  config.SocialTokenKey = socialTokenKey;
  config.ReceiptKey = receiptKey;
  config.MetricsListen = "off";
  config.AccessLogPath = "off";
  config.Mail.OutboxFolder = folder / "outbox";
  // The demo's new accounts sign in at once; nobody reads their mail.
  config.Handlers.EmailVerification = server::HandlerSettings::Verification::Never;
  // Every player connects from 127.0.0.1: a per-address limit sized for one
  // real caller would stop the demo's wrong-password players.
  config.Limits.FailuresPerAddress = 100000000;
  config.Handlers.RegistrationsPerAddressPerHour = 100000000;  // every demo player is on loopback
  // Enough for the shop's cheapest weapon, a camouflage and one clan at the
  // default price, so the demo's end of a match has a clan to score for.
  config.StartingCoins = 4000;
  // A throw-away database: a cheaper hash keeps thousands of sign-ins quick.
  config.Argon2.MemoryKiB = 1024;
  config.Argon2.Iterations = 1;
  auto started = server::GameServer::Start(std::move(config));
  if (!started) return MakeError(started.Err().Code, "embedded server: " + started.ErrorText());
  std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
  embedded->server = std::move(started).Value();
  embedded->socialTokenKey = std::move(socialTokenKey);
  embedded->receiptKey = std::move(receiptKey);
  return embedded;
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

std::string EmbeddedServer::HostPath() const { return server->BaseUrl(); }

void EmbeddedServer::Stop() {
  if (server) server->Stop();
}

}  // namespace rask::play
