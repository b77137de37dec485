// What only the PostgreSQL backend can show.
#include <chrono>
#include <thread>

#include "server/store/PostgresServer.h"
#include "server/store/StoreFixture.h"

namespace rask::server::testing {
namespace {

TEST_F(StoreTest, PoolRecoversWhenTheServerDropsItsConnections) {
  const auto id = MakeAccount("zoe", 10);
  // Fill the pool with connections, then have the server end them all.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) threads.emplace_back([&] { (void)store->FindAccountById(id); });
  for (auto& thread : threads) thread.join();
  const auto start = url.find(":///") + 4;
  const std::string database = url.substr(start, url.find('?') - start);
  ASSERT_TRUE(PostgresServer::Shared().TerminateSessions(database));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  for (int i = 0; i < 20; ++i) {
    auto changed = store->ChangeCoins(id, 1, "match");
    ASSERT_TRUE(changed.IsOk()) << i << ": " << changed.ErrorText();
    auto found = store->FindAccountByName("zoe");
    ASSERT_TRUE(found.IsOk()) << i << ": " << found.ErrorText();
  }
  EXPECT_EQ(Get(id).Coins, 30);
}

}  // namespace
}  // namespace rask::server::testing
