/*
 * Gives each test its own running server. SetUp fills a config and options and has AssembleServer
 * build the parts into one ServerAssembly, and TearDown takes them apart and deletes the folder.
 * Post and Get turn their arguments into an HttpRequest and hand it straight to the router, so a
 * test reads the script's reply as a return value. The reference members point into the same
 * assembly, which lets a test check the store behind a reply or change a setting and then call
 * Rebuild.
 */
#pragma once
// A whole server without the network, assembled as `rask serve` assembles
// it: a SQLite store in a temporary folder, cheap Argon2 parameters, an
// outbox in the same folder, a small catalogue, and the script router,
// driven with the protocol's own request builders.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/Form.h"
#include "server/app/ServerAssembly.h"

namespace rask::server::test {

inline constexpr const char* Secret = "test-secret-not-for-production";
inline constexpr const char* ReceiptKey = "test-receipt-key";
inline constexpr const char* SocialTokenKey = "test-social-token-key";
inline constexpr const char* Peer = "203.0.113.7";

class HandlerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random numbers in the name keep test processes that run side by side from sharing a
    // database or an outbox.
    folder = std::filesystem::temp_directory_path() /
             ("rask-handlers-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    ServerConfig config;
    config.DatabaseUrl = "sqlite:" + (folder / "rask.db").string();
    config.Handlers.SecretKey = Secret;
    config.Handlers.PublicBaseUrl = "http://game.test";
    config.GameVersion = "1.2.3";
    config.StartingCoins = 500;
    config.ReceiptKey = ReceiptKey;
    config.SocialTokenKey = SocialTokenKey;
    config.Argon2 = Argon2Params{64, 1, 1};
    config.Limits = SignInLimits{5, 50, 3600};
    config.Mail.OutboxFolder = folder / "outbox";
    config.Mail.From = "no-reply@game.test";
    AssemblyOptions options;
    // The store asks this lambda for the time on each call, so adding to `now` moves its clock at
    // once, with no Rebuild.
    options.Store.Clock = [this] { return now.load(); };
    options.Shop =
        ShopCatalog({{"P92", 0, false}, {"HK-416", 2800, true}, {"Axe", 600, true}, {"Knife", 0, true}},
                    {{"Factory", 0}, {"Urban", 300}});
    options.CoinPacks = CoinPackCatalog({{"rask.coins.1000", 1000}, {"rask.coins.5000", 5000}});
    auto assembled = AssembleServer(std::move(config), server, std::move(options));
    // A failure here ends SetUp and GoogleTest skips the test body, but TearDown still runs.
    ASSERT_TRUE(assembled) << assembled.ErrorText();
  }

  void TearDown() override {
    // Users go before what they use, and the store goes before its folder, since some platforms
    // refuse to delete an open database file.
    router.reset();
    services.reset();
    store.reset();
    // With an error code, a failed removal is ignored instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Call after changing `settings` or `receipts`.
  void Rebuild() { RewireServer(server); }

  HttpResponse Post(const std::string& script, const protocol::Form& form, const std::string& peer = Peer) {
    HttpRequest request;
    request.Method = "POST";
    request.Path = "/php/" + script + ".php";
    request.ContentType = "application/x-www-form-urlencoded";
    request.Body = form.Encode();
    request.PeerAddress = peer;
    return router->Handle(request);
  }

  HttpResponse Get(const std::string& path, const std::string& peer = Peer) {
    HttpRequest request;
    request.Method = "GET";
    const auto q = path.find('?');
    // Without a "?" q is npos, and substr then takes the whole path.
    request.Path = path.substr(0, q);
    if (q != std::string::npos) {
      auto fields = net::DecodeForm(path.substr(q + 1));
      for (auto& f : fields.Value()) request.Query.emplace_back(f.Name, f.Value);
    }
    request.PeerAddress = peer;
    return router->Handle(request);
  }

  // Registers through the script (no verification) and returns the id.
  std::int32_t Register(const std::string& name, const std::string& password, const std::string& email = "");

  // Every message in the outbox, oldest first.
  std::vector<std::string> Outbox() const {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(folder / "outbox")) {
      for (const auto& entry : std::filesystem::directory_iterator(folder / "outbox")) {
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
      }
    }
    // directory_iterator promises no order, so the paths are sorted; oldest first holds as long as
    // the file names sort by time.
    std::sort(files.begin(), files.end());
    std::vector<std::string> texts;
    for (const auto& file : files) {
      std::ifstream in(file);
      std::ostringstream text;
      text << in.rdbuf();
      texts.push_back(text.str());
    }
    return texts;
  }

  Account MustFind(const std::string& name) {
    auto found = store->FindAccountByName(name);
    // Checks first that the lookup worked, then that it found an account. A miss is recorded as a
    // failure and an empty Account returned, so the test runs on.
    EXPECT_TRUE(found && found.Value()) << name;
    return found && found.Value() ? *found.Value() : Account{};
  }

  std::filesystem::path folder;
  // Counts seconds: tests add 25 * 3600 to pass a day.
  std::atomic<std::int64_t> now{1'800'000'000};
  // Declared after `now`, which the store's clock reads, and before the references below, which
  // bind to its members.
  ServerAssembly server;
  // The parts the tests reach into, by the names they use.
  HandlerSettings& settings = server.config.Handlers;
  // Refers to the pointer and not to the store it holds, so it stays right after a reset or when a
  // new store is moved in.
  std::unique_ptr<Store>& store = server.store;
  std::unique_ptr<ReceiptValidator>& receipts = server.receipts;
  std::unique_ptr<HandlerServices>& services = server.services;
  std::unique_ptr<ScriptRouter>& router = server.router;
};

}  // namespace rask::server::test
