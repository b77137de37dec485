// 64 game clients on one account, 200 coin changes each, on `rask serve`
// with PostgreSQL (the store suite's private server, when one can start
// here): the account ends at the exact sum.

#include <gtest/gtest.h>

#include <cstdlib>

#include "CoinClients.h"
#include "server/store/PostgresServer.h"
#include "support/LoopbackServer.h"

namespace rask::testing {
namespace {

constexpr const char* Secret = "e2e-coins-secret-not-for-production";
constexpr const char* ReceiptKey = "e2e-coins-receipt-key";

TEST(CoinChangesE2e, SixtyFourClientsOnOneAccountEndExactOnPostgres) {
  auto& postgres = server::testing::PostgresServer::Shared();
  if (!postgres.Running()) GTEST_SKIP() << postgres.Why();
  const std::string database = postgres.CreateDatabase();
  ASSERT_FALSE(database.empty()) << postgres.Why();
  LoopbackServer server;
  ::setenv("RASK_RECEIPT_KEY", ReceiptKey, 1);
  const bool started = server.Start(Secret, {"--db", postgres.UrlFor(database), "--coin-rise-per-request",
                                             "100000000", "--coin-rise-per-hour", "100000000"});
  ::unsetenv("RASK_RECEIPT_KEY");
  ASSERT_TRUE(started) << server.Output();
  RunCoinClients({.BaseUrl = server.BaseUrl(), .Secret = Secret, .ReceiptKey = ReceiptKey});
}

}  // namespace
}  // namespace rask::testing
