// The serve command line: defaults, both option forms, secrets, the content
// folder, and clear errors.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "tools/rask/serve/ServeCommandLine.h"

namespace rask::serve {
namespace {

// Stands in for the process environment and, like getenv, gives nullptr for a name that is not
// set. The pointer leads into the map inside the closure, so it is good only while the reader
// lives; the tests' temporary readers last until Serve has returned.
cli::EnvironmentReader Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

// `rask serve ARGS`: the configuration, or the text the command would show.
Result<server::ServerConfig> Serve(std::vector<std::string> args, const cli::EnvironmentReader& environment) {
  // ServeCommandLine hangs its options on the root, so it has to be built before Parse. The root
  // must live until Config has read the parsed values.
  auto root = cli::MakeRoot();
  ServeCommandLine serve(*root);
  // Callers leave out the subcommand, so it is put in front here.
  args.insert(args.begin(), "serve");
  const cli::Outcome outcome = cli::Parse(*root, args);
  // Run is false when there is nothing to start. Error and output text are joined, so a test can
  // search for a message without knowing which stream it went to.
  if (!outcome.Run) return MakeError(ErrorCode::Invalid, outcome.Err + outcome.Out);
  // Errors found while the configuration is put together, such as a missing secret key, come back
  // through the same Result as parse errors.
  return serve.Config(environment);
}

// Gives each test a folder with a small secret file and the path of the real content folder, which
// some tests compare with or name on the command line.
class ServeCommandLineTest : public ::testing::Test {
 protected:
  // RASK_DB_URL is read from the real process environment, not through the injected reader. It is
  // cleared first, so a value set on the developer's machine cannot change the expected default.
  void SetUp() override {
    ::unsetenv("RASK_DB_URL");
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() / ("rask-options-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    // The text "file-secret" is what ClearErrors later looks for in messages, to make sure the
    // file's contents are not repeated there.
    std::ofstream(folder / "secret") << "file-secret\n";
    secret = (folder / "secret").string();
    // Without RASK_SOURCE_DIR the content is expected under the working directory, so the tests
    // then have to be run from the top of the source tree.
    const char* source = std::getenv("RASK_SOURCE_DIR");
    content = std::filesystem::path(source != nullptr ? source : ".") / "content";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
  std::string secret;
  std::filesystem::path content;
};

// Goes through the sources of a setting: built-in defaults, the environment, and files named on
// the command line, which win over the environment.
TEST_F(ServeCommandLineTest, DefaultsAndTheSecretFromAFileOrTheEnvironment) {
  // Both sources of the secret are given at once. Only the file's path is kept, and SecretKey
  // stays empty, so the environment's value is dropped, not held beside it.
  auto config = Serve({"--secret-file", secret}, Env({{"RASK_SECRET_KEY", "env-secret"}}));
  ASSERT_TRUE(config) << config.ErrorText();
  EXPECT_EQ(config.Value().SecretFile, secret) << "the file wins; the server reads it when it starts";
  EXPECT_TRUE(config.Value().Handlers.SecretKey.empty());
  EXPECT_EQ(config.Value().Http.BindAddress, "127.0.0.1");
  EXPECT_EQ(config.Value().Http.Port, 8080);
  EXPECT_EQ(config.Value().Http.Threads, 0U) << "chosen from the cores and the store at start";
  EXPECT_EQ(config.Value().Http.Niceness, 10) << "a server of its own yields to its hashing workers";
  EXPECT_TRUE(config.Value().Http.BatchScheduling) << "a server of its own has its cores to itself";
  EXPECT_EQ(config.Value().DatabaseUrl, "sqlite:rask.db");
  // Unset rather than empty: the option has no default version.
  EXPECT_FALSE(config.Value().GameVersion);
  EXPECT_TRUE(std::filesystem::is_regular_file(config.Value().ContentFolder / "Weapons.json"))
      << "found without being named: " << config.Value().ContentFolder;

  // The brackets keep the colons of an IPv6 address apart from the one before the port; they are
  // gone from BindAddress. Port 0 is accepted and asks the system for any free port.
  config = Serve({"--listen", "[::1]:0", "--db", "postgresql://u:pw@h/db", "--game-version", "2.5"},
                 Env({{"RASK_SECRET_KEY", "env-secret"},
                      {"RASK_RECEIPT_KEY", "env-receipts"},
                      {"RASK_SOCIAL_TOKEN_KEY", "env-social"}}));
  ASSERT_TRUE(config) << config.ErrorText();
  EXPECT_EQ(config.Value().Handlers.SecretKey, "env-secret");
  EXPECT_EQ(config.Value().ReceiptKey, "env-receipts");
  EXPECT_EQ(config.Value().SocialTokenKey, "env-social");
  EXPECT_EQ(config.Value().Http.BindAddress, "::1");
  EXPECT_EQ(config.Value().Http.Port, 0);
  EXPECT_EQ(config.Value().DatabaseUrl, "postgresql://u:pw@h/db");
  EXPECT_EQ(config.Value().GameVersion, "2.5");

  // The secret key comes from the environment here, because without one Config fails before the
  // social token settings can be checked.
  config = Serve({"--social-token-key-file", secret},
                 Env({{"RASK_SECRET_KEY", "k"}, {"RASK_SOCIAL_TOKEN_KEY", "env-social"}}));
  ASSERT_TRUE(config) << config.ErrorText();
  EXPECT_EQ(config.Value().SocialTokenKeyFile, secret) << "the file wins over the environment";
  EXPECT_TRUE(config.Value().SocialTokenKey.empty());

  ::setenv("RASK_DB_URL", "sqlite:from-env.db", 1);
  // The injected reader is empty, so the address can only have come from the process environment
  // set above. It is unset again before the checks, since a failed ASSERT would leave the test
  // early and pass it on.
  config = Serve({"--secret-file", secret}, Env({}));
  ::unsetenv("RASK_DB_URL");
  ASSERT_TRUE(config) << config.ErrorText();
  EXPECT_EQ(config.Value().DatabaseUrl, "sqlite:from-env.db");
}

// Three spellings of one command line must give the same configuration: values as separate words,
// values after "=", and the older name --content in place of --content-dir.
TEST_F(ServeCommandLineTest, BothOptionFormsAndTheOldContentName) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--listen", "127.0.0.1:9000", "--db", "sqlite:x.db", "--content-dir", content.string(),
            "--threads", "3", "--email-verification", "never", "--starting-coins", "7",
            "--allow-shared-email", "--scheduling", "normal"},
           {"--listen=127.0.0.1:9000", "--db=sqlite:x.db", "--content-dir=" + content.string(), "--threads=3",
            "--email-verification=never", "--starting-coins=7", "--allow-shared-email",
            "--scheduling=normal"},
           {"--listen", "127.0.0.1:9000", "--db", "sqlite:x.db", "--content", content.string(), "--threads",
            "3", "--email-verification", "never", "--starting-coins", "7", "--allow-shared-email",
            "--scheduling", "normal"},
       }) {
    auto config = Serve(args, Env({{"RASK_SECRET_KEY", "k"}}));
    ASSERT_TRUE(config) << config.ErrorText();
    // None of the values expected here is the default (8080, rask.db, batch scheduling on), so an
    // option that was silently ignored would show.
    EXPECT_EQ(config.Value().Http.Port, 9000);
    EXPECT_EQ(config.Value().DatabaseUrl, "sqlite:x.db");
    EXPECT_EQ(config.Value().ContentFolder, content);
    EXPECT_EQ(config.Value().Http.Threads, 3U);
    EXPECT_EQ(config.Value().Handlers.EmailVerification, server::HandlerSettings::Verification::Never);
    EXPECT_EQ(config.Value().StartingCoins, 7);
    EXPECT_TRUE(config.Value().Handlers.AllowSharedEmail);
    EXPECT_FALSE(config.Value().Http.BatchScheduling);
  }
}

// Each bad command line must fail with a message that names the option or the problem, and must
// not show the secret.
TEST_F(ServeCommandLineTest, ClearErrors) {
  struct Case {
    std::vector<std::string> args;
    // A part of the message that the user needs to find the mistake. The full wording is left
    // open.
    const char* mentions;
  };
  // Most cases pass a good --secret-file, so the mistake under test is the only one; otherwise "no
  // secret key" could be reported instead. The port case uses 70000, above the highest possible
  // port, 65535.
  const std::vector<Case> cases = {
      {{}, "no secret key"},
      {{"--secret", "x"}, "command line"},
      {{"--receipt-key=x"}, "--receipt-key-file"},
      {{"--social-token-key", "x"}, "--social-token-key-file"},
      {{"--secret-file", secret, "--social-token-key-file", (folder / "missing").string()},
       "--social-token-key-file"},
      {{"--secret-file", (folder / "missing").string()}, "--secret-file"},
      {{"--secret-file", secret, "--listen", "127.0.0.1"}, "--listen"},
      {{"--secret-file", secret, "--listen", "127.0.0.1:70000"}, "port"},
      {{"--secret-file", secret, "--threads", "zero"}, "--threads"},
      {{"--secret-file", secret, "--tls-cert", secret}, "--tls-key"},
      {{"--secret-file", secret, "--bogus", "1"}, "--bogus"},
      {{"--secret-file", secret, "--db"}, "--db"},
      {{"--secret-file", secret, "--email-verification", "maybe"}, "--email-verification"},
      {{"--secret-file", secret, "--scheduling", "realtime"}, "--scheduling"},
      {{"--secret-file", secret, "--game-version", "1|2"}, "--game-version"},
      {{"--secret-file", secret, "--metrics", "nowhere"}, "--metrics"},
      {{"--secret-file", secret, "--content-dir", folder.string()}, "holds no game data"},
  };
  for (const auto& c : cases) {
    // The empty environment matters: a secret from there would make the first case succeed.
    auto config = Serve(c.args, Env({}));
    // Stops at a configuration that was accepted, since there would be no error text to look at.
    // The message tells which case it was.
    ASSERT_FALSE(config) << c.mentions;
    EXPECT_NE(config.ErrorText().find(c.mentions), std::string::npos) << config.ErrorText();
    EXPECT_EQ(config.ErrorText().find("file-secret"), std::string::npos);
  }
}

TEST_F(ServeCommandLineTest, HelpNamesTheOptions) {
  auto root = cli::MakeRoot();
  ServeCommandLine serve(*root);
  // Calls Parse directly because Serve would turn the help into an error and lose the exit code.
  // Asking for help must give 0.
  const cli::Outcome help = cli::Parse(*root, {"serve", "--help"});
  EXPECT_EQ(help.Code, 0);
  // One of these is an environment variable, so the help has to tell of that source as well as of
  // the options.
  for (const char* option : {"--listen", "--db", "--secret-file", "--content-dir", "--receipt-key-file",
                             "RASK_SECRET_KEY", "--argon2-memory"}) {
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  }
  // The space after the name matters: without it the search would hit "--secret-file", which the
  // help must contain.
  EXPECT_EQ(help.Out.find("--secret "), std::string::npos) << "refused options stay out of the help";
}

// Keys in the file are the long option names without the dashes, either at the top level or in a
// [serve] section.
TEST_F(ServeCommandLineTest, AConfigFileSetsEveryOptionAndTheCommandLineWins) {
  const auto file = folder / "serve.conf";
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before Serve reads it.
  std::ofstream(file) << "# the sample's form\n"
                         "listen = \"0.0.0.0:9000\"\n"
                         "threads = 3\n"
                         "secret-file = \""
                      << secret
                      << "\"\n"
                         "allow-plain-http = true\n"
                         "email-verification = \"never\"\n"
                         "[serve]\n"
                         "outbox = \"/var/lib/rask/outbox\"\n";
  // threads is given twice, 3 in the file and 5 here, to see which wins. The environment is empty,
  // so the secret can only come from the file's secret-file line.
  auto config = Serve({"--config", file.string(), "--threads", "5"}, Env({}));
  ASSERT_TRUE(config) << config.ErrorText();
  EXPECT_EQ(config.Value().Http.BindAddress, "0.0.0.0");
  EXPECT_EQ(config.Value().Http.Port, 9000);
  EXPECT_EQ(config.Value().Http.Threads, 5U) << "the command line wins";
  EXPECT_EQ(config.Value().SecretFile, secret);
  EXPECT_TRUE(config.Value().Http.AllowPlainHttpOnAnyAddress);
  EXPECT_EQ(config.Value().Handlers.EmailVerification, server::HandlerSettings::Verification::Never);
  EXPECT_EQ(config.Value().Mail.OutboxFolder, "/var/lib/rask/outbox")
      << "a [serve] section holds options too";
}

// A mistyped key may well have a secret as its value, so messages name the key and leave the value
// out.
TEST_F(ServeCommandLineTest, AConfigFileNamesItsMistakesButNeverASecret) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // The first two keys are refused, the third is misspelt, and the fourth may not be set from
  // within a file. The last has a known key but a value out of range, which shows that file values
  // are checked like those on the command line.
  for (const auto& c : std::vector<Case>{
           {"secret = \"hunter2-value\"\n", "--secret: is not accepted"},
           {"smtp-password = \"hunter2-value\"\n", "--smtp-password: is not accepted"},
           {"secert-file = \"hunter2-value\"\n", "unknown setting \"secert-file\""},
           {"config = \"hunter2-value\"\n", "unknown setting \"config\""},
           {"threads = 257\n", "--threads"},
       }) {
    const auto file = folder / "bad.conf";
    // Opening the stream empties the file, so each case replaces the one before under the same
    // name.
    std::ofstream(file) << c.text;
    // The good --secret-file leaves the configuration file as the only possible source of an
    // error.
    auto config = Serve({"--config", file.string(), "--secret-file", secret}, Env({}));
    ASSERT_FALSE(config) << c.text;
    EXPECT_NE(config.ErrorText().find(c.shown), std::string::npos) << config.ErrorText();
    EXPECT_EQ(config.ErrorText().find("hunter2"), std::string::npos) << config.ErrorText();
  }
  // A file that was asked for by name and is not there is an error; the run does not quietly go on
  // with the defaults.
  EXPECT_FALSE(Serve({"--config", (folder / "missing.conf").string()}, Env({})));
}

}  // namespace
}  // namespace rask::serve
