// One server assembled from one configuration: the content's settings, the
// secret from its file, the derived public address, and clear errors.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "server/app/ServerAssembly.h"

namespace rask::server {
namespace {

namespace fs = std::filesystem;

class ServerAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    folder = fs::temp_directory_path() / ("rask-assembly-" + std::to_string(rd()) + std::to_string(rd()));
    const char* source = std::getenv("RASK_SOURCE_DIR");
    const fs::path sourceContent = fs::path(source != nullptr ? source : ".") / "content";
    fs::create_directories(Content());
    fs::copy_file(sourceContent / "Weapons.json", Content() / "Weapons.json");
    fs::copy_file(sourceContent / "CoinPacks.json", Content() / "CoinPacks.json");
    std::ofstream(Content() / "GameData.json") << R"({"GameVersion": "3.1", "StartingCoins": 42})";
    std::ofstream(Content() / "LoginDataBasePro.json") << R"({"InitPhp": "hello", "CreateClanPrice": 99})";
    std::ofstream(folder / "secret") << "file-secret\r\nsecond line\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path Content() const { return folder / "content"; }
  ServerConfig Config() const {
    ServerConfig config;
    config.DatabaseUrl = "sqlite:" + (folder / "rask.db").string();
    config.ContentFolder = Content();
    config.SecretFile = folder / "secret";
    config.Mail.OutboxFolder = folder / "outbox";
    config.Argon2 = Argon2Params{64, 1, 1};
    return config;
  }
  fs::path folder;
};

TEST_F(ServerAssemblyTest, TakesTheContentsSettingsAndTheSecretFromItsFile) {
  ServerConfig config = Config();
  config.Handlers.SecretKey = "from-the-environment";
  config.Handlers.HostPath = "game";
  ServerAssembly server;
  ASSERT_TRUE(AssembleServer(config, server));
  const ServerConfig& assembled = server.config;
  EXPECT_EQ(assembled.Handlers.SecretKey, "file-secret") << "a named file wins over a value";
  EXPECT_EQ(assembled.Handlers.DefaultGameVersion, "3.1");
  EXPECT_EQ(assembled.Handlers.StartingCoins, 42);
  EXPECT_EQ(assembled.Handlers.CreateClanPrice, 99);
  EXPECT_EQ(assembled.ScriptNames[4], "hello");
  EXPECT_EQ(assembled.ScriptNames[0], "ke_Login");
  EXPECT_EQ(assembled.Handlers.HostPath, "/game/");
  EXPECT_EQ(assembled.Handlers.PublicBaseUrl, "http://127.0.0.1:8080");
  EXPECT_TRUE(fs::is_directory(folder / "outbox"));

  HttpRequest request;
  request.Method = "GET";
  request.Path = "/game/hello.php";
  request.PeerAddress = "203.0.113.9";
  const HttpResponse reply = server.router->Handle(request);
  EXPECT_EQ(reply.Status, 200);
  EXPECT_EQ(reply.Body, "203.0.113.9|3.1");

  ServerAssembly overridden;
  config.GameVersion = "9.9";
  config.StartingCoins = 0;
  config.Handlers.PublicBaseUrl = "https://game.example/";
  ASSERT_TRUE(AssembleServer(config, overridden));
  EXPECT_EQ(overridden.config.Handlers.DefaultGameVersion, "9.9");
  EXPECT_EQ(overridden.config.Handlers.StartingCoins, 0);
  EXPECT_EQ(overridden.config.Handlers.PublicBaseUrl, "https://game.example");
}

TEST_F(ServerAssemblyTest, ClearErrorsWithoutTheSecret) {
  std::ofstream(folder / "empty") << "";
  fs::create_directories(folder / "broken");
  std::ofstream(folder / "broken" / "GameData.json") << "[1, 2]";
  struct Case {
    const char* says;
    void (*change)(ServerConfig&, const fs::path&);
  };
  const Case cases[] = {
      {"no secret key", [](ServerConfig& c, const fs::path&) { c.SecretFile.clear(); }},
      {"is empty", [](ServerConfig& c, const fs::path& f) { c.SecretFile = f / "empty"; }},
      {"cannot read", [](ServerConfig& c, const fs::path& f) { c.ReceiptKeyFile = f / "missing"; }},
      {"social token key file",
       [](ServerConfig& c, const fs::path& f) { c.SocialTokenKeyFile = f / "missing"; }},
      {"shop catalogue", [](ServerConfig& c, const fs::path& f) { c.ContentFolder = f; }},
      {"no content folder", [](ServerConfig& c, const fs::path&) { c.ContentFolder.clear(); }},
      {"is not a JSON object", [](ServerConfig& c, const fs::path& f) { c.ContentFolder = f / "broken"; }},
      {"postgresql://u:***@127.0.0.1:1/db",
       [](ServerConfig& c, const fs::path&) { c.DatabaseUrl = "postgresql://u:file-secret@127.0.0.1:1/db"; }},
  };
  for (const Case& c : cases) {
    ServerConfig config = Config();
    c.change(config, folder);
    ServerAssembly server;
    const Status assembled = AssembleServer(config, server);
    ASSERT_FALSE(assembled) << c.says;
    EXPECT_NE(assembled.ErrorText().find(c.says), std::string::npos) << assembled.ErrorText();
    EXPECT_EQ(assembled.ErrorText().find("file-secret"), std::string::npos) << assembled.ErrorText();
  }
}

// The database and the outbox hold password hashes, reset keys and
// verification links: only their owner may read them.
TEST_F(ServerAssemblyTest, MakesTheDatabaseAndTheOutboxPrivate) {
  ServerAssembly server;
  ASSERT_TRUE(AssembleServer(Config(), server));
  const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  EXPECT_EQ(mode(folder / "rask.db"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(folder / "outbox"), fs::perms::owner_all);
}

// A store or outbox that opens but takes no writes is refused at start, in
// one line, instead of failing every sign-in afterwards.
TEST_F(ServerAssemblyTest, RefusesToStartOnAStoreOrOutboxItCannotWrite) {
  {
    ServerAssembly first;
    ASSERT_TRUE(AssembleServer(Config(), first));
  }
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not stop root";
  fs::permissions(folder / "rask.db", fs::perms::owner_read);
  ServerAssembly readOnly;
  const Status refused = AssembleServer(Config(), readOnly);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.ErrorText().find("not writable"), std::string::npos) << refused.ErrorText();
  fs::permissions(folder / "rask.db", fs::perms::owner_read | fs::perms::owner_write);

  fs::permissions(folder / "outbox", fs::perms::owner_read | fs::perms::owner_exec);
  ServerAssembly noOutbox;
  const Status refusedOutbox = AssembleServer(Config(), noOutbox);
  fs::permissions(folder / "outbox", fs::perms::owner_all);
  ASSERT_FALSE(refusedOutbox);
  EXPECT_NE(refusedOutbox.ErrorText().find("outbox"), std::string::npos) << refusedOutbox.ErrorText();
}

TEST(RedactDatabaseUrl, HidesPasswords) {
  EXPECT_EQ(RedactDatabaseUrl("postgresql://u:pw@h/db"), "postgresql://u:***@h/db");
  EXPECT_EQ(RedactDatabaseUrl("postgresql://h/db?user=u&password=pw&sslmode=require"),
            "postgresql://h/db?user=u&password=***&sslmode=require");
  EXPECT_EQ(RedactDatabaseUrl("sqlite:rask.db"), "sqlite:rask.db");
}

}  // namespace
}  // namespace rask::server
