// The serve command line: defaults, secrets, and clear errors.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "server/app/GameServer.h"
#include "server/app/ServeOptions.h"

namespace rask::server {
namespace {

class ServeOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("RASK_SECRET_KEY");
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() / ("rask-options-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "secret") << "file-secret\n";
    const char* source = std::getenv("RASK_SOURCE_DIR");
    content = std::filesystem::path(source != nullptr ? source : ".") / "content";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::vector<std::string> Args(std::vector<std::string> more) {
    more.insert(more.begin(), {"--content", content.string()});
    return more;
  }
  std::filesystem::path folder;
  std::filesystem::path content;
};

TEST_F(ServeOptionsTest, DefaultsAndTheSecretFromAFileOrTheEnvironment) {
  auto options = ParseServeOptions(Args({"--secret-file", (folder / "secret").string()}));
  ASSERT_TRUE(options) << options.ErrorText();
  EXPECT_EQ(options.Value().SecretFile, folder / "secret");
  EXPECT_EQ(options.Value().Http.BindAddress, "127.0.0.1");
  EXPECT_EQ(options.Value().Http.Port, 8080);
  EXPECT_EQ(options.Value().DatabaseUrl, "sqlite:rask.db");
  EXPECT_EQ(options.Value().ScriptNames[0], "ke_Login");

  ::setenv("RASK_SECRET_KEY", "env-secret", 1);
  options = ParseServeOptions(
      Args({"--listen", "[::1]:0", "--db", "postgresql://u:pw@h/db", "--game-version", "2.5"}));
  ::unsetenv("RASK_SECRET_KEY");
  ASSERT_TRUE(options) << options.ErrorText();
  EXPECT_EQ(options.Value().Handlers.SecretKey, "env-secret");
  EXPECT_EQ(options.Value().Http.BindAddress, "::1");
  EXPECT_EQ(options.Value().Http.Port, 0);
  EXPECT_EQ(options.Value().GameVersion, "2.5");
  EXPECT_EQ(RedactDatabaseUrl(options.Value().DatabaseUrl), "postgresql://u:***@h/db");
  EXPECT_EQ(RedactDatabaseUrl("postgresql://h/db?user=u&password=pw&sslmode=require"),
            "postgresql://h/db?user=u&password=***&sslmode=require");
  EXPECT_EQ(RedactDatabaseUrl("sqlite:rask.db"), "sqlite:rask.db");
}

TEST_F(ServeOptionsTest, ClearErrors) {
  const std::string secret = (folder / "secret").string();
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const std::vector<Case> cases = {
      {{}, "secret"},
      {{"--secret", "x"}, "command line"},
      {{"--secret-file", (folder / "missing").string()}, "--secret-file"},
      {{"--secret-file", secret, "--listen", "127.0.0.1"}, "--listen"},
      {{"--secret-file", secret, "--listen", "127.0.0.1:70000"}, "port"},
      {{"--secret-file", secret, "--threads", "zero"}, "--threads"},
      {{"--secret-file", secret, "--tls-cert", "c.pem"}, "--tls-key"},
      {{"--secret-file", secret, "--bogus", "1"}, "--bogus"},
      {{"--secret-file", secret, "--db"}, "needs a value"},
      {{"--secret-file", secret, "--email-verification", "maybe"}, "--email-verification"},
      {{"--secret-file", secret, "--game-version", "1|2"}, "--game-version"},
  };
  for (const auto& c : cases) {
    auto options = ParseServeOptions(Args(c.args));
    ASSERT_FALSE(options) << c.mentions;
    EXPECT_NE(options.ErrorText().find(c.mentions), std::string::npos) << options.ErrorText();
    EXPECT_EQ(options.ErrorText().find("file-secret"), std::string::npos);
  }
  auto help = ParseServeOptions({"--help"});
  ASSERT_TRUE(help);
  EXPECT_TRUE(help.Value().Help);
}

}  // namespace
}  // namespace rask::server
