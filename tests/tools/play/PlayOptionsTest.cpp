// The command line of `rask play`: values, defaults, and clear refusals.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/rask/play/PlayOptions.h"

namespace rask::play {
namespace {

// Runs the command line of the play command in two stages, as the program would, without starting
// a run. ParsePlay first lets the parser read the arguments, which may end in help or a usage
// error, and only then asks PlayCommandLine for the options, which checks values against each
// other, the file system and the environment. The environment is a map handed in by the test, so
// the process's own variables do not decide the secrets. A refusal may come from either stage, so
// the tests look at the joined text of both.
cli::EnvironmentReader Env(std::map<std::string, std::string> values) {
  // The closure owns the map, and the pointers it returns point into that map. They are good only
  // as long as this reader lives, so the options must hold copies of the values.
  return [values = std::move(values)](const char* name) -> const char* {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

// `rask play ARGS`: the options, or the text the command would show.
struct Parsed {
  cli::Outcome outcome;
  // Starts as an error, so when the parser stops at help or a bad argument the options read as
  // refused and not as a set of defaults.
  Result<PlayOptions> options = MakeError(ErrorCode::Invalid, "not parsed");
  std::string Text() const { return outcome.Out + outcome.Err + (options ? "" : options.ErrorText()); }
};

Parsed ParsePlay(std::vector<std::string> args, const cli::EnvironmentReader& environment) {
  auto root = cli::MakeRoot();
  // The command has to be registered on the root before Parse, and must live until its options
  // have been read.
  PlayCommandLine play(*root);
  args.insert(args.begin(), "play");
  Parsed parsed{cli::Parse(*root, args)};
  // Run is false after help and after a usage error, and then there is nothing to read options
  // from.
  if (parsed.outcome.Run) parsed.options = play.Options(environment);
  return parsed;
}

TEST(PlayOptions, DefaultsAndEveryOption) {
  auto defaults = ParsePlay({}, Env({}));
  ASSERT_TRUE(defaults.options) << defaults.Text();
  EXPECT_EQ(defaults.options.Value().Players, 20);
  EXPECT_TRUE(defaults.options.Value().ServerUrl.empty());
  EXPECT_TRUE(defaults.options.Value().SecretKey.empty()) << "the embedded server makes its own";
  EXPECT_FALSE(defaults.options.Value().Quiet);
  EXPECT_TRUE(std::filesystem::is_regular_file(defaults.options.Value().ContentFolder / "GameData.json"));

  // Values are given both as a separate argument and after an equals sign, and both spellings must
  // work.
  auto all = ParsePlay({"--players", "5", "--server=http://127.0.0.1:8080/php/", "--seed", "42",
                        "--transcript", "t.txt", "--json=s.json", "--quiet"},
                       Env({{"RASK_SECRET_KEY", "s3cret"}}));
  ASSERT_TRUE(all.options) << all.Text();
  EXPECT_EQ(all.options.Value().Players, 5);
  EXPECT_EQ(all.options.Value().ServerUrl, "http://127.0.0.1:8080/php/");
  EXPECT_EQ(all.options.Value().SecretKey, "s3cret");
  EXPECT_EQ(all.options.Value().Seed, 42U);
  EXPECT_EQ(all.options.Value().TranscriptPath, "t.txt");
  EXPECT_EQ(all.options.Value().JsonPath, "s.json");
  EXPECT_TRUE(all.options.Value().Quiet);
  EXPECT_TRUE(all.options.Value().MailboxFolder.empty());

  const auto outbox = std::filesystem::temp_directory_path();
  auto mailbox = ParsePlay({"--server", "http://127.0.0.1:8080/php/", "--mailbox", outbox.string()},
                           Env({{"RASK_SECRET_KEY", "s3cret"}}));
  ASSERT_TRUE(mailbox.options) << mailbox.Text();
  EXPECT_EQ(mailbox.options.Value().MailboxFolder, outbox);

  // Help wins over the valid option before it and the unknown one after it: nothing runs, and the
  // exit code is 0 and not 2.
  auto help = ParsePlay({"--players", "3", "--help", "--bogus"}, Env({}));
  EXPECT_FALSE(help.outcome.Run);
  EXPECT_EQ(help.outcome.Code, 0);
}

TEST(PlayOptions, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // Some of these are refused by the parser and others only by Options, such as a mailbox without
  // a server. A number must be used up whole, so 12x is refused and not read as 12.
  const Case cases[] = {
      {{"--players", "0"}, "--players: expects a whole number from 1"},
      {{"--players", "-3"}, "--players: expects"},
      {{"--players", "12x"}, "not \"12x\""},
      {{"--players"}, "--players"},
      {{"--seed", "abc"}, "--seed: expects"},
      {{"--server", "127.0.0.1:8080"}, "--server: expects the host path"},
      {{"--server", "ftp://host/php/"}, "--server: expects the host path"},
      {{"--server", "http://"}, "--server: expects the host path"},
      {{"--server", "http://a b/php/"}, "spaces"},
      {{"--json", ""}, "--json: needs a file name"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"players"}, "unexpected argument \"players\""},
      {{"--content-dir", "/nonexistent"}, "--content-dir /nonexistent holds no game data"},
      {{"--secret", "abc"}, "visible to every user"},
      {{"--secret-key=abc"}, "visible to every user"},
      {{"--mailbox", "/tmp"}, "--mailbox is for a run against --server"},
      {{"--server", "http://127.0.0.1:1/php/", "--mailbox", "/nonexistent/outbox"},
       "--mailbox: /nonexistent/outbox is not a folder"},
  };
  for (const Case& c : cases) {
    // The secret is set so that the cases with a server fail for the reason in the table and not
    // for want of a secret.
    const Parsed parsed = ParsePlay(c.args, Env({{"RASK_SECRET_KEY", "k"}}));
    ASSERT_FALSE(parsed.options) << c.args.front();
    EXPECT_NE(parsed.Text().find(c.says), std::string::npos) << parsed.Text();
    // Only a refusal by the parser ends with code 2 and the usage text. One that comes from
    // Options leaves Run true and is seen in the options' error alone.
    if (!parsed.outcome.Run) {
      EXPECT_EQ(parsed.outcome.Code, 2);
      EXPECT_NE(parsed.Text().find("usage: rask play"), std::string::npos) << parsed.Text();
    }
    // The prefix matches both spellings of the refused option, --secret and --secret-key=abc.
    if (c.args.front().rfind("--secret", 0) == 0) {
      EXPECT_EQ(parsed.Text().find("abc"), std::string::npos) << "a secret typed there is not repeated";
    }
  }
}

TEST(PlayOptions, TheSecretComesFromTheFileBeforeTheEnvironment) {
  const auto path = std::filesystem::temp_directory_path() / "rask-play-options-secret.txt";
  {
    // The inner block closes the file, so its text is on disk before the options are read.
    std::ofstream file(path);
    // Only the first line is the secret, without its CR. A CR left on it would give a different
    // key and wrong request hashes.
    file << "from-file\r\nsecond line\n";
  }
  auto parsed = ParsePlay({"--server", "https://game.example/php/", "--secret-file", path.string()},
                          Env({{"RASK_SECRET_KEY", "from-env"}}));
  // Removed before the assertions, so that a failure leaves no file behind. The path then serves
  // below as a file that does not exist.
  std::filesystem::remove(path);
  ASSERT_TRUE(parsed.options) << parsed.Text();
  EXPECT_EQ(parsed.options.Value().SecretKey, "from-file");

  auto missing = ParsePlay({"--secret-file", path.string()}, Env({}));
  ASSERT_FALSE(missing.options);
  EXPECT_NE(missing.Text().find("--secret-file"), std::string::npos);

  // A variable that is set but empty counts as no secret. Against a server this is refused, while
  // the run without --server in the first test needs none.
  auto noSecret = ParsePlay({"--server", "http://127.0.0.1:1/php/"}, Env({{"RASK_SECRET_KEY", ""}}));
  ASSERT_FALSE(noSecret.options);
  EXPECT_NE(noSecret.Text().find("RASK_SECRET_KEY"), std::string::npos);
}

TEST(PlayOptions, TheSocialTokenKeyComesFromTheFileBeforeTheEnvironment) {
  const auto path = std::filesystem::temp_directory_path() / "rask-play-options-social.txt";
  // The temporary stream is closed at the end of this statement, which writes the text out before
  // it is read.
  std::ofstream(path) << "key-from-file\n";
  const std::vector<std::string> server = {"--server", "http://127.0.0.1:1/php/"};
  auto fromFile = ParsePlay({"--server", "http://127.0.0.1:1/php/", "--social-token-key-file", path.string()},
                            Env({{"RASK_SECRET_KEY", "k"}, {"RASK_SOCIAL_TOKEN_KEY", "key-from-env"}}));
  std::filesystem::remove(path);
  ASSERT_TRUE(fromFile.options) << fromFile.Text();
  EXPECT_EQ(fromFile.options.Value().SocialTokenKey, "key-from-file");

  // The same variable as above, now without the file option, so it is the fallback that supplies
  // the key.
  auto fromEnvironment =
      ParsePlay(server, Env({{"RASK_SECRET_KEY", "k"}, {"RASK_SOCIAL_TOKEN_KEY", "key-from-env"}}));
  ASSERT_TRUE(fromEnvironment.options) << fromEnvironment.Text();
  EXPECT_EQ(fromEnvironment.options.Value().SocialTokenKey, "key-from-env");

  auto missing = ParsePlay({"--social-token-key-file", path.string()}, Env({}));
  ASSERT_FALSE(missing.options);
  EXPECT_NE(missing.Text().find("--social-token-key-file"), std::string::npos);
  auto typed = ParsePlay({"--social-token-key=abc"}, Env({}));
  ASSERT_FALSE(typed.options);
  EXPECT_EQ(typed.Text().find("abc"), std::string::npos) << "a key typed there is not repeated";
}

TEST(PlayOptions, UsageNamesEveryOption) {
  const Parsed help = ParsePlay({"--help"}, Env({}));
  const std::string& usage = help.outcome.Out;
  // The list is kept by hand: a new option or variable is checked here only once it has been
  // added.
  for (const char* option :
       {"--players", "--server", "--secret-file", "RASK_SECRET_KEY", "--seed", "--transcript", "--json",
        "--quiet", "--mailbox", "--content-dir", "RASK_CONTENT_DIR", "--social-token-key-file",
        "RASK_SOCIAL_TOKEN_KEY", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_NE(usage.find("usage: rask play [OPTIONS]"), std::string::npos) << usage;
}

}  // namespace
}  // namespace rask::play
