#include "InProcessServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "protocol/Requests.h"
#include "server/store/Store.h"

namespace rask::server::testing {

namespace fs = std::filesystem;

fs::path MakeServerFolder(const std::string& prefix, const std::string& secret) {
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(folder);
  std::ofstream(folder / "secret") << secret << "\n";
  return folder;
}

ServerConfig InProcessConfig(const fs::path& folder, std::string databaseUrl, unsigned threads) {
  ServerConfig config;
  config.Http.Port = 0;
  config.Http.Threads = threads;
  config.DatabaseUrl = std::move(databaseUrl);
  const char* source = std::getenv("RASK_SOURCE_DIR");
  config.ContentFolder = fs::path(source != nullptr ? source : ".") / "content";
  config.SecretFile = folder / "secret";
  config.Mail.OutboxFolder = folder / "outbox";
  config.Argon2 = Argon2Params{64, 1, 1};
  config.MetricsListen = "off";
  config.AccessLogPath = "off";
  return config;
}

bool CreateAccounts(GameServer& server, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    NewAccount account;
    account.Name = name;
    account.Nick = name;
    account.PasswordHash = "$argon2id$opaque";
    if (!server.GetStore().CreateAccount(account).IsOk()) return false;
  }
  return true;
}

PostReply SaveKills(const GameServer& server, const std::string& name, int kills, const std::string& secret) {
  return Post(server.BaseUrl() + "ke_DataBase.php",
              protocol::ProgressSaveForm(name, kills, 0, 0, secret).Encode());
}

int KillsOf(GameServer& server, const std::string& name) {
  auto account = server.GetStore().FindAccountByName(name);
  EXPECT_TRUE(account.IsOk() && account.Value().has_value()) << name;
  return account && account.Value() ? account.Value()->Kills : -1;
}

void StopAndRemove(std::unique_ptr<GameServer>& server, const fs::path& folder) {
  if (server) server->Stop();
  server.reset();
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace rask::server::testing
