#pragma once
// Many game clients signed in to one account at the same time, each with its
// own engine, data store and copy of the coins, making coin changes against
// one `rask serve`: rewards, spends and a coin pack each, as fast as the
// server answers.

#include <cstdint>
#include <string>

namespace rask::testing {

struct CoinClientsRun {
  int Clients = 64;
  int ChangesEach = 200;
  // Of the server under test (".../php/"); it must know ReceiptKey.
  std::string BaseUrl;
  std::string Secret;
  std::string ReceiptKey;
};

// Runs the clients and checks with the test's expectations that the account
// ends at its starting total plus every change the clients made, and that
// the client whose write the server applied last shows that total too.
void RunCoinClients(const CoinClientsRun& run);

}  // namespace rask::testing
