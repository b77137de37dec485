// 64 game clients signed in to one account buy weapons from their shop
// windows at the same moment against `rask serve` (SQLite): the account ends
// with each bought weapon once and exactly their prices taken. Then one
// client's coin pack is delivered 100 times: it is credited once, and every
// delivery is answered as recorded, so the store can confirm it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/framework/ke_GameData.h"
#include "platform/net/HttpClient.h"
#include "protocol/LocalStoreReceipt.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"
#include "shop/ke_ShopManager.h"
#include "support/LoopbackServer.h"
#include "support/ServerProcess.h"
#include "support/TestPaths.h"

namespace rask::testing {
namespace {

constexpr const char* Secret = "e2e-shop-secret-not-for-production";
constexpr const char* ReceiptKey = "e2e-shop-receipt-key";
constexpr std::int32_t StartingTotal = 1000000;
constexpr int Clients = 64;

std::string Post(const std::string& baseUrl, const std::string& script, const protocol::Form& form) {
  const std::string body = form.Encode();
  return Http(baseUrl + script + ".php", &body).Body;
}

// Each call logs in again and returns the account as the server has it at that moment, which is
// how the tests read balance and purchases. A reply that is not a user record gives an empty
// optional.
std::optional<protocol::UserRecord> SignIn(const std::string& baseUrl) {
  auto record = protocol::ParseUserRecord(Post(baseUrl, "ke_Login", protocol::LoginForm("buyer", "pw")));
  if (!record) return std::nullopt;
  return std::move(record).Value();
}

// The engine is owned here, while store and shop point to components created in it and must not be
// used after it is gone. Moving a Client into a vector leaves them valid, because the engine
// itself stays where it is on the heap.
struct Client {
  std::unique_ptr<engine::Engine> engine;
  ke_DataBase* store = nullptr;
  ke_ShopManager* shop = nullptr;
};

// One server, one account and one HTTP client serve all the game clients of a test, each of which
// has an engine of its own.
class ShopE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("RASK_RECEIPT_KEY", ReceiptKey, 1);
    // The account starts rich: a total set outright may rise that far here.
    const bool started =
        server.Start(Secret, {"--coin-rise-per-request", "100000000", "--coin-rise-per-hour", "100000000"});
    ::unsetenv("RASK_RECEIPT_KEY");
    // Checked only after the receipt key is unset, since a failed ASSERT returns at once and would
    // leave the variable set for later tests.
    ASSERT_TRUE(started) << server.Output();
    baseUrl = server.BaseUrl();
    protocol::RegistrationData data;
    data.UserName = "buyer";
    data.NickName = "Buyer";
    data.Password = "pw";
    data.EmailVerification = 1;
    ASSERT_EQ(Post(baseUrl, "ke_RegisterWithEmail", protocol::RegistrationForm(data, Secret)), "success");
    const auto record = SignIn(baseUrl);
    ASSERT_TRUE(record.has_value());
    // Taken before the coin total is raised, so account.Coins is out of date from the next request
    // on; MakeClient uses StartingTotal instead.
    account = *record;
    ASSERT_EQ(Post(baseUrl, "ke_DataBase", protocol::CoinsSetForm(account.ID, StartingTotal, Secret)),
              "save");
    net::CurlClientOptions options;
    // Twice the number of clients, so this limit doesn't make their simultaneous requests wait for
    // each other.
    options.MaxConnectionsPerHost = 128;
    http = net::MakeCurlClient(options);
  }

  Client MakeClient() {
    Client client;
    engine::EngineConfig config;
    config.ContentFolder = ContentDir().string();
    config.Http = http;
    config.PollHttp = false;  // one poll per round serves every client
    client.engine = std::make_unique<engine::Engine>(std::move(config));
    client.engine->GetResources().AddJson("LoginDataBasePro", {{"BanComprobationInMid", false}});
    ke_LoginProDataBase::SetDeployment(*client.engine, LoginDeployment{baseUrl, Secret});
    const engine::Engine::Scope scope(*client.engine);
    ke_GameData::Of(*client.engine).LoadNow(*client.engine);
    client.store = &client.engine->CreateGameObject("DataBase").AddComponent<ke_DataBase>();
    // The store is given its signed-in user directly, built from the account read in SetUp, so the
    // login window is not needed.
    auto user = std::make_shared<LoginUserInfo>();
    user->LoginName = account.LoginName;
    user->NickName = account.NickName;
    user->ID = account.ID;
    user->Coins = StartingTotal;
    user->ShopData = UserPurchaseRecord();
    client.store->OnLogin(user);
    client.shop = &client.engine->CreateGameObject("Shop").AddComponent<ke_ShopManager>();
    client.engine->Step(1.0F / 60.0F);  // the shop's start-up builds its catalogue
    return client;
  }

  // Steps every client until done() holds for all, or three minutes pass.
  bool RunUntil(std::vector<Client>& clients, const std::function<bool(Client&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < deadline) {
      http->Poll();
      bool all = true;
      for (Client& client : clients) {
        client.engine->Step(1.0F / 60.0F);
        const engine::Engine::Scope scope(*client.engine);
        // Step comes before this line so that each client advances in every round. The && skips
        // only the remaining done() calls once one client is unfinished.
        all = all && done(client);
      }
      if (all) return true;
    }
    return false;
  }

  LoopbackServer server;
  std::string baseUrl;
  protocol::UserRecord account;
  std::shared_ptr<net::HttpClient> http;
};

// In each round all clients hold the same purchase list and balance, and try to buy before any of
// them has seen a reply. The final account is then compared with the prices noted on the way.
TEST_F(ShopE2e, SixtyFourClientsOfOneAccountBuyingAtOnceEndWithEachItemOnceAndTheExactBalance) {
  std::vector<Client> clients;
  for (int c = 0; c < Clients; ++c) clients.push_back(MakeClient());
  std::map<std::int32_t, std::int32_t> prices;
  int done = 0;
  // Rounds: every client starts from the account as the server has it now,
  // and all buy at once, several the same weapon.
  for (int round = 0; round < 4; ++round) {
    const auto now = SignIn(baseUrl);
    ASSERT_TRUE(now.has_value());
    for (int c = 0; c < Clients; ++c) {
      Client& client = clients[static_cast<std::size_t>(c)];
      const engine::Engine::Scope scope(*client.engine);
      // Most clients lost the previous round and hold an old balance and list. Both are replaced
      // with the server's state, or their next purchase would start from outdated data.
      client.store->LocalUser->Coins = now->Coins;
      client.store->LocalUser->ShopData->SetPurchases(now->Purchases);
      std::vector<const ke_ShopItemData*> paid;
      for (const auto& item : client.shop->Items) {
        if (item.Price > 0) paid.push_back(&item);
      }
      ASSERT_FALSE(paid.empty());
      // Steps of five spread the clients over the paid items, and the modulo makes some meet on
      // the same one. With 12 paid items, client 3 in round 1 takes (3 * 5 + 1) % 12 = 4, and so
      // does client 15.
      const ke_ShopItemData& item = *paid[static_cast<std::size_t>(c * 5 + round) % paid.size()];
      // Noted for each attempt, also the refused ones, so that the sum below finds a price for
      // whichever purchase the server accepted.
      prices[item.ID] = item.Price;
      client.shop->PreviewItem(item, {});
      client.shop->BuyCurrent();  // an item owned already is refused before anything is sent
    }
    // A client whose purchase was refused locally is not busy and counts as finished at once.
    ASSERT_TRUE(RunUntil(clients, [](Client& client) { return !client.shop->bussy; }));
    for (const Client& client : clients) {
      // A list longer than at the start of the round marks a client whose purchase went through;
      // the count runs over all four rounds.
      if (client.store->LocalUser->ShopData->Purchases().size() > now->Purchases.size()) ++done;
    }
  }

  const auto after = SignIn(baseUrl);
  ASSERT_TRUE(after.has_value());
  const std::vector<ke_ShopPurchase>& bought = after->Purchases;
  std::set<std::int32_t> distinct;
  std::int64_t spent = 0;
  for (const ke_ShopPurchase& item : bought) {
    // insert reports false in second when the ID is already in the set, which would mean the
    // weapon was stored twice.
    EXPECT_TRUE(distinct.insert(item.ID).second) << "weapon " << item.ID << " was bought twice";
    spent += prices.at(item.ID);
  }
  EXPECT_EQ(bought.size(), 4U) << "from one list only one purchase can follow, once per round";
  EXPECT_EQ(done, 4) << "exactly the clients whose purchase the server took show it";
  EXPECT_EQ(after->Coins, StartingTotal - spent);
  clients.clear();
}

TEST_F(ShopE2e, AReceiptDeliveredAHundredTimesIsCreditedOnce) {
  std::vector<Client> clients;
  clients.push_back(MakeClient());
  Client& client = clients[0];
  auto receipt = protocol::IssueLocalStoreReceipt(account.ID, "e2e-pack-1", "rask.coins.1000", ReceiptKey);
  ASSERT_TRUE(receipt);
  int answered = 0;
  int recorded = 0;
  {
    const engine::Engine::Scope scope(*client.engine);
    // All hundred deliveries are requested before RunUntil polls or steps anything, so none waits
    // for the answer to an earlier one.
    for (int i = 0; i < 100; ++i) {
      client.store->SetCoinPurchase({"rask.coins.1000", 1000, receipt.Value()}, [&](bool ok) {
        // Counts refusals too, so the wait below ends when all replies are in and a refusal shows
        // up as a wrong recorded count, not as a timeout.
        ++answered;
        if (ok) ++recorded;
      });
    }
  }
  ASSERT_TRUE(RunUntil(clients, [&](Client&) { return answered == 100; }));
  EXPECT_EQ(recorded, 100) << "every delivery is answered as recorded";
  const auto after = SignIn(baseUrl);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Coins, StartingTotal + 1000);
  // The client's own balance is checked as well as the server's: a hundred successful answers may
  // raise it by one pack only, to 1001000.
  EXPECT_EQ(client.store->LocalUser->Coins, StartingTotal + 1000);
  clients.clear();
}

}  // namespace
}  // namespace rask::testing
