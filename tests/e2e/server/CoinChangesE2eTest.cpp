// 64 game clients on one account, 200 coin changes each, on `rask serve`
// with SQLite: the account ends at the exact sum.

#include <gtest/gtest.h>

#include <cstdlib>

#include "CoinClients.h"
#include "support/LoopbackServer.h"

namespace rask::testing {
namespace {

constexpr const char* Secret = "e2e-coins-secret-not-for-production";
constexpr const char* ReceiptKey = "e2e-coins-receipt-key";

TEST(CoinChangesE2e, SixtyFourClientsOnOneAccountEndExactOnSqlite) {
  LoopbackServer server;
  ::setenv("RASK_RECEIPT_KEY", ReceiptKey, 1);
  // The clients start from a total far beyond what one request may add.
  const bool started =
      server.Start(Secret, {"--coin-rise-per-request", "100000000", "--coin-rise-per-hour", "100000000"});
  ::unsetenv("RASK_RECEIPT_KEY");
  ASSERT_TRUE(started) << server.Output();
  RunCoinClients({.BaseUrl = server.BaseUrl(), .Secret = Secret, .ReceiptKey = ReceiptKey});
}

}  // namespace
}  // namespace rask::testing
