#include "ServerUnderFuzz.h"

#include <openssl/crypto.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace rask::server::fuzz {

namespace {
constexpr std::string_view FolderPrefix = "rask-fuzz-server-";

bool ProcessIsGone(const std::string& pidText) {
  char* end = nullptr;
  const long pid = std::strtol(pidText.c_str(), &end, 10);
  if (end == pidText.c_str() || *end != '\0' || pid <= 0) {
    return false;  // not one of ours
  }
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}
}  // namespace

ServerUnderFuzz& ServerUnderFuzz::Instance() {
  // Destroyed at exit, which removes the folder; libFuzzer leaves through
  // exit() when its time is up.
  static ServerUnderFuzz server;
  return server;
}

void ServerUnderFuzz::SweepStaleFolders(const std::filesystem::path& temp) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(FolderPrefix) && ProcessIsGone(name.substr(FolderPrefix.size()))) {
      std::error_code removeError;
      std::filesystem::remove_all(entry.path(), removeError);
    }
  }
}

ServerUnderFuzz::ServerUnderFuzz() {
  // OpenSSL sets itself up on first use and keeps a little error state of
  // the thread that did it; done on a server thread, that state is lost
  // when the thread ends and shows as a leak. Do it here, on the main thread.
  OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  SweepStaleFolders(temp);
  folder = temp / (std::string(FolderPrefix) + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  ServerConfig config;
  config.DatabaseUrl = "sqlite:" + (folder / "rask.db").string();
  config.Handlers.SecretKey = Secret;
  config.Handlers.PublicBaseUrl = "http://game.test";
  config.GameVersion = "1.2.3";
  config.StartingCoins = 500;
  config.ReceiptKey = ReceiptKey;
  config.Argon2 = Argon2Params{64, 1, 1};
  config.Limits = SignInLimits{5, 50, 3600};
  config.Mail.OutboxFolder = folder / "outbox";
  config.Mail.From = "no-reply@game.test";
  AssemblyOptions options;
  options.Store.Clock = [this] { return now.load(); };
  options.Shop =
      ShopCatalog({{"P92", 0, false}, {"HK-416", 2800, true}, {"Axe", 600, true}, {"Knife", 0, true}});
  options.CoinPacks = CoinPackCatalog({{"rask.coins.1000", 1000}, {"rask.coins.5000", 5000}});
  if (auto assembled = AssembleServer(std::move(config), server, std::move(options)); !assembled) {
    std::fprintf(stderr, "fuzz: cannot assemble the server: %s\n", assembled.ErrorText().c_str());
    std::filesystem::remove_all(folder);
    std::_Exit(2);
  }
}

ServerUnderFuzz::~ServerUnderFuzz() {
  server.router.reset();
  server.services.reset();
  server.limiter.reset();
  server.store.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void ServerUnderFuzz::ClearOutbox() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "outbox", ec)) {
    std::error_code removeError;
    std::filesystem::remove(entry.path(), removeError);
  }
}

}  // namespace rask::server::fuzz
