// The real rask binary's command line: unknown options and bad values exit 2
// naming them, --help and --version on every command, both option forms, and
// `rask serve` started away from the source tree, finding the game data
// there or in an installed layout.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "ServerProcess.h"
#include "protocol/Requests.h"
#include "protocol/UserRecord.h"

namespace rask::server::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* Secret = "e2e-cli-secret-not-for-production";

// Gives each test a temporary folder of its own for databases and installed copies, with an
// "empty" subfolder to start a server from.
class CommandLineE2e : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void SetUp() override {
    std::random_device rd;
    // Two random draws in the name keep runs at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("rask-e2e-cli-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder / "empty");
  }
  void TearDown() override {
    // The error_code overload reports a failed removal without throwing, so leftovers do not fail
    // the test.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Options that keep a server quiet and quick; no --content-dir.
  static std::vector<std::string> Quiet(std::vector<std::string> options) {
    // Small argon2 settings make password hashing cheap. The 5000 starting coins cover the
    // purchase of 1200 in ExpectTheShopSells.
    options.insert(options.end(), {"--metrics", "off", "--access-log", "off", "--argon2-memory", "256",
                                   "--argon2-iterations", "1", "--starting-coins", "5000",
                                   "--registrations-per-address", "1000000"});
    return options;
  }
  fs::path folder;
};

TEST_F(CommandLineE2e, UnknownOptionsAndBadValuesExitTwoNamingThem) {
  struct Case {
    std::vector<std::string> args;
    std::string names;
  };
  const Case cases[] = {
      {{"admin", "ban", "X", "--ipp", "1.2.3.4"}, "unknown option --ipp"},
      {{"admin", "ban", "X", "--reason", "r", "--ipp=1.2.3.4"}, "unknown option --ipp"},
      {{"serve", "--nope"}, "unknown option --nope"},
      {{"play", "--nope", "1"}, "unknown option --nope"},
      {{"serve", "--threads", "many"}, "--threads: expects a whole number"},
      {{"admin", "user-limit", "lots"}, "N: expects a whole number"},
      {{"admin", "set-role", "X", "king"}, "expects normal, admin or moderator"},
      {{"serve", "--content-dir", "/nonexistent"}, "--content-dir /nonexistent holds no game data"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunRask(c.args, out, Secret), 2) << out;
    EXPECT_NE(out.find(c.names), std::string::npos) << out;
    // Only the command's first word is looked for: a failing "admin ban" has to show a usage line
    // starting with "usage: rask admin".
    EXPECT_NE(out.find("usage: rask " + c.args.front()), std::string::npos) << out;
  }
}

TEST_F(CommandLineE2e, HelpAndVersionOnEveryCommand) {
  // The empty entry is plain `rask` with no command.
  const std::vector<std::vector<std::string>> commands = {
      {},
      {"play"},
      {"serve"},
      {"admin"},
      {"admin", "ban"},
      {"admin", "unban"},
      {"admin", "bans"},
      {"admin", "tickets"},
      {"admin", "answer"},
      {"admin", "user-limit"},
      {"admin", "game-version"},
      {"admin", "show"},
      {"admin", "set-role"},
  };
  for (const auto& command : commands) {
    // Builds the full command path for the usage line, so {"admin", "ban"} must print "usage: rask
    // admin ban", subcommand included.
    std::string path = "rask";
    for (const auto& word : command) path += " " + word;
    std::vector<std::string> args = command;
    args.push_back("--help");
    std::string out;
    // No secret is passed, unlike in the test above: help and version have to work without one.
    EXPECT_EQ(RunRask(args, out), 0) << path << ": " << out;
    EXPECT_NE(out.find("usage: " + path), std::string::npos) << out;
    // Replaces the --help added above, so the same command runs again with --version alone.
    args.back() = "--version";
    // Emptied because the version check compares the whole output, not a part of it.
    out.clear();
    EXPECT_EQ(RunRask(args, out), 0) << path;
    EXPECT_EQ(out, std::string("rask ") + RASK_TEST_VERSION + "\n") << path;
  }
}

TEST_F(CommandLineE2e, ServeTakesBothOptionForms) {
  // Port 0 lets the system choose a free port, so requests go to the address from BaseUrl(). Each
  // form has its own database file, and the second server starts on a new store.
  for (const auto& options : {
           std::vector<std::string>{"--listen=127.0.0.1:0", "--db=sqlite:" + (folder / "a.db").string()},
           std::vector<std::string>{"--listen", "127.0.0.1:0", "--db",
                                    "sqlite:" + (folder / "b.db").string()},
       }) {
    ServerProcess server;
    ASSERT_TRUE(server.Start(Quiet(options), Secret)) << server.Output();
    // Looks for the folder only, which fits both a.db and b.db.
    EXPECT_NE(server.StartupLine().find("store sqlite:" + folder.string()), std::string::npos)
        << server.StartupLine();
    EXPECT_EQ(Http(server.BaseUrl() + "ke_Init.php").Body, "127.0.0.1|1.0");
  }
}

// Registers a player and buys the first weapon of the game data's shop at its
// catalogue price: only a server that read the catalogue sells it.
void ExpectTheShopSells(const ServerProcess& server) {
  // The ASSERT checks return from this helper only; the calling test records the failure and goes
  // on.
  protocol::RegistrationData data;
  data.UserName = "quinn";
  data.NickName = "quinn";
  data.Password = "pw-quinn";
  data.EmailVerification = 1;
  std::string body = protocol::RegistrationForm(data, Secret).Encode();
  ASSERT_EQ(Http(server.BaseUrl() + "ke_RegisterWithEmail.php", &body).Body, "success");
  // The purchase form needs the account's ID, which is taken from the login reply.
  body = protocol::LoginForm("quinn", "pw-quinn").Encode();
  auto record = protocol::ParseUserRecord(Http(server.BaseUrl() + "ke_Login.php", &body).Body);
  ASSERT_TRUE(record);
  body = protocol::ShopPurchaseForm("quinn", record.Value().ID, 1200, "0,0-", Secret).Encode();
  EXPECT_EQ(Http(server.BaseUrl() + "ke_Shop.php", &body).Body, "done");
}

TEST_F(CommandLineE2e, ServeStartedFromAnEmptyFolderFindsTheSourceTreesContent) {
  ServerProcess server;
  // Without --content-dir and with nothing in the working folder, the server has to find the game
  // data by itself.
  ASSERT_TRUE(server.Start(Quiet({"--listen", "127.0.0.1:0", "--db", "sqlite:rask.db"}), Secret,
                           Where{folder / "empty", {}}))
      << server.Output();
  ExpectTheShopSells(server);
  server.Stop();
  EXPECT_TRUE(fs::exists(folder / "empty" / "rask.db")) << "a relative store lives where rask was started";
}

TEST_F(CommandLineE2e, AnInstalledLayoutFindsItsOwnContent) {
  // Mirrors an installation: the binary in bin, its data in share/rask/content under the same
  // prefix.
  const fs::path prefix = folder / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "rask");
  std::error_code linked;
  // A hard link saves copying the binary and, unlike a symbolic link, has no target path leading
  // back to the build. It cannot cross file systems, so a plain copy is the fallback.
  fs::create_hard_link(RaskBinary(), prefix / "bin" / "rask", linked);
  if (linked) fs::copy_file(RaskBinary(), prefix / "bin" / "rask");
  fs::copy(ContentDir(), prefix / "share" / "rask" / "content", fs::copy_options::recursive);
  // Overwrites the copied file, not the source tree's, with a version that tells the two apart.
  // The temporary stream closes at the end of the statement, so the data is written before the
  // server starts.
  std::ofstream(prefix / "share" / "rask" / "content" / "GameData.json", std::ios::trunc)
      << R"({"GameVersion": "7.7", "StartingCoins": 5000})";

  ServerProcess server;
  ASSERT_TRUE(server.Start(Quiet({"--listen", "127.0.0.1:0", "--db", "sqlite:rask.db"}), Secret,
                           Where{folder / "empty", prefix / "bin" / "rask"}))
      << server.Output();
  // The part after the bar is the game version: 7.7 from the file written above, where the source
  // tree's data gives 1.0.
  EXPECT_EQ(Http(server.BaseUrl() + "ke_Init.php").Body, "127.0.0.1|7.7")
      << "the installed data, not the source tree's";
  // The rest of the content was copied unchanged, so the same weapon sells at the same price.
  ExpectTheShopSells(server);
}

}  // namespace
}  // namespace rask::server::e2e
