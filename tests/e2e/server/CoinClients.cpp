/*
 * Registers one account over HTTP, sets its coins to a starting total, then drives many engines in
 * one thread against it. Each client makes its changes through its own ke_DataBase, while a local
 * sum books the same amounts. The engines share one HTTP client, which is polled once per round.
 * When no client is busy any more, a fresh sign-in reads the stored total and compares it with the
 * sum.
 */
#include "CoinClients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpClient.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "support/ServerProcess.h"
#include "support/TestPaths.h"

namespace rask::testing {

namespace {

// High enough that spending cannot empty the account: 64 clients with 66 spends of at most 9 coins
// take at most 38,016.
constexpr std::int32_t StartingTotal = 1000000;
constexpr const char* PackProduct = "rask.coins.1000";
constexpr std::int64_t PackCoins = 1000;  // the shipped coin-pack catalogue's

std::string Post(const CoinClientsRun& run, const std::string& script, const protocol::Form& form) {
  const std::string body = form.Encode();
  return Http(run.BaseUrl + script + ".php", &body).Body;
}

std::optional<protocol::UserRecord> SignIn(const CoinClientsRun& run) {
  auto record = protocol::ParseUserRecord(Post(run, "ke_Login", protocol::LoginForm("wallet", "pw")));
  if (!record) return std::nullopt;
  return std::move(record).Value();
}

// store points at a component created in engine, so it must not be used after engine is gone.
// credited stays empty until the purchase callback runs, which tells a missing answer from a
// refusal.
struct Client {
  std::unique_ptr<engine::Engine> engine;
  ke_DataBase* store = nullptr;
  int made = 0;
  std::optional<bool> credited;
};

}  // namespace

void RunCoinClients(const CoinClientsRun& run) {
  protocol::RegistrationData data;
  data.UserName = "wallet";
  data.NickName = "Wallet";
  data.Password = "pw";
  data.EmailVerification = 1;
  ASSERT_EQ(Post(run, "ke_RegisterWithEmail", protocol::RegistrationForm(data, run.Secret)), "success");
  const auto record = SignIn(run);
  ASSERT_TRUE(record.has_value());
  const std::int32_t id = record->ID;
  ASSERT_EQ(Post(run, "ke_DataBase", protocol::CoinsSetForm(id, StartingTotal, run.Secret)), "save");

  net::CurlClientOptions options;
  options.MaxConnectionsPerHost = 128;
  const std::shared_ptr<net::HttpClient> http = net::MakeCurlClient(options);
  // Sized once and not grown while the clients run: the purchase callbacks hold references to
  // elements, and a reallocation would leave them dangling.
  std::vector<Client> clients(static_cast<std::size_t>(run.Clients));
  for (Client& client : clients) {
    engine::EngineConfig config;
    config.ContentFolder = ContentDir().string();
    config.Http = http;
    config.PollHttp = false;  // one poll per round serves every client
    client.engine = std::make_unique<engine::Engine>(std::move(config));
    client.engine->GetResources().AddJson("LoginDataBasePro", {{"BanComprobationInMid", false}});
    ke_LoginProDataBase::SetDeployment(*client.engine, LoginDeployment{run.BaseUrl, run.Secret});
    const engine::Engine::Scope scope(*client.engine);
    client.store = &client.engine->CreateGameObject("DataBase").AddComponent<ke_DataBase>();
    auto user = std::make_shared<LoginUserInfo>();
    user->LoginName = record->LoginName;
    user->NickName = record->NickName;
    user->ID = id;
    user->Coins = StartingTotal;
    client.store->OnLogin(user);
  }

  // Rewards and spends of a few coins, and one coin pack halfway.
  std::int64_t expected = StartingTotal;
  // Makes the client's next change and books it in expected at once, before the server has
  // answered. With 200 changes, number 100 is the coin pack; of the others, every third is a
  // spend. For c = 3, i = 4 earns 1 + 25 % 13 = 13 coins and i = 5 spends 1 + 8 % 9 = 9.
  const auto change = [&](int c, Client& client) {
    const int i = client.made++;
    if (i == run.ChangesEach / 2) {
      auto receipt =
          protocol::IssueLocalStoreReceipt(id, "wallet-" + std::to_string(c), PackProduct, run.ReceiptKey);
      // A failure here leaves only this lambda: the change is already counted in made, but its
      // coins are not added to expected.
      ASSERT_TRUE(receipt) << receipt.ErrorText();
      client.store->SetCoinPurchase({PackProduct, static_cast<std::int32_t>(PackCoins), receipt.Value()},
                                    [&client](bool ok) { client.credited = ok; });
      expected += PackCoins;
    } else if (i % 3 == 2) {
      const std::int32_t spent = 1 + (c + i) % 9;
      EXPECT_TRUE(client.store->SubtractCoins(spent));
      expected -= spent;
    } else {
      const std::int32_t earned = 1 + (c * 7 + i) % 13;
      client.store->SaveNewCoins(earned);
      expected += earned;
    }
  };

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  bool busy = true;
  // busy is worked out anew each round, after each client's step, so the loop ends only when every
  // change is made and no write is pending.
  while (busy && std::chrono::steady_clock::now() < deadline) {
    busy = false;
    http->Poll();
    for (std::size_t c = 0; c < clients.size(); ++c) {
      Client& client = clients[c];
      {
        const engine::Engine::Scope scope(*client.engine);
        // Mostly one write at a time per client, so that the server sees
        // thousands of writes race; now and then a second change waits behind.
        if (!client.store->IsSavingCoins() && client.made < run.ChangesEach)
          change(static_cast<int>(c), client);
        // Does not ask whether a write is pending. When the call above takes made from 4 to 5,
        // another change follows at once and makes it 6; the same happens at 15, 25 and so on.
        if (client.made % 10 == 5 && client.made < run.ChangesEach) change(static_cast<int>(c), client);
      }
      client.engine->Step(1.0F / 60.0F);
      busy = busy || client.made < run.ChangesEach || client.store->IsSavingCoins();
    }
  }
  ASSERT_FALSE(busy) << "the clients' coin writes did not end in time";

  const auto after = SignIn(run);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Coins, expected);
  std::int32_t seen = 0;
  for (const Client& client : clients) {
    // An empty credited fails here too, so a purchase that was never answered does not pass.
    EXPECT_EQ(client.credited, true);
    if (client.store->LocalUser->Coins == after->Coins) ++seen;
  }
  EXPECT_GE(seen, 1) << "the last reply carries the final total";
  clients.clear();
}

}  // namespace rask::testing
