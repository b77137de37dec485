#include "ServerUnderFuzz.h"

#include <openssl/crypto.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "protocol/Endpoints.h"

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

  StoreOptions storeOptions;
  storeOptions.Clock = [this] { return now.load(); };
  auto opened = MakeStore("sqlite:" + (folder / "rask.db").string(), storeOptions);
  if (!opened) {
    std::fprintf(stderr, "fuzz: cannot open the store: %s\n", opened.ErrorText().c_str());
    std::filesystem::remove_all(folder);
    std::_Exit(2);
  }
  store = std::move(opened).Value();

  settings.SecretKey = Secret;
  settings.DefaultGameVersion = "1.2.3";
  settings.PublicBaseUrl = "http://game.test";
  settings.StartingCoins = 500;
  hasher = std::make_unique<PasswordHasher>(Argon2Params{64, 1, 1});
  limiter = std::make_unique<SignInLimiter>(*store, SignInLimits{5, 50, 3600});
  mailer = std::make_unique<OutboxMailer>(folder / "outbox", "no-reply@game.test");
  shop = ShopCatalog({{"P92", 0, false}, {"HK-416", 2800, true}, {"Axe", 600, true}, {"Knife", 0, true}});
  packs = CoinPackCatalog({{"rask.coins.1000", 1000}, {"rask.coins.5000", 5000}});
  receipts = std::make_unique<LocalStoreReceiptValidator>(ReceiptKey);
  services = std::make_unique<HandlerServices>(
      HandlerServices{*store, settings, *hasher, *limiter, *mailer, shop, packs, *receipts});
  std::array<std::string, 14> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = protocol::DefaultScriptNames[i];
  router = std::make_unique<ScriptRouter>(*services, names, nullptr, nullptr);
}

ServerUnderFuzz::~ServerUnderFuzz() {
  router.reset();
  services.reset();
  limiter.reset();
  store.reset();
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
