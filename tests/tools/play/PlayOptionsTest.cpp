// The command line of `rask play`: values, defaults, and clear refusals.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/rask/play/PlayOptions.h"

namespace rask::play {
namespace {

EnvironmentReader Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

TEST(PlayOptions, DefaultsAndEveryOption) {
  auto defaults = ParsePlayOptions({}, Env({}));
  ASSERT_TRUE(defaults) << defaults.ErrorText();
  EXPECT_EQ(defaults.Value().Players, 20);
  EXPECT_TRUE(defaults.Value().ServerUrl.empty());
  EXPECT_TRUE(defaults.Value().SecretKey.empty()) << "the embedded server makes its own";
  EXPECT_FALSE(defaults.Value().Quiet);

  auto all = ParsePlayOptions({"--players", "5", "--server=http://127.0.0.1:8080/php/", "--seed", "42",
                               "--transcript", "t.txt", "--json=s.json", "--quiet"},
                              Env({{"RASK_SECRET_KEY", "s3cret"}}));
  ASSERT_TRUE(all) << all.ErrorText();
  EXPECT_EQ(all.Value().Players, 5);
  EXPECT_EQ(all.Value().ServerUrl, "http://127.0.0.1:8080/php/");
  EXPECT_EQ(all.Value().SecretKey, "s3cret");
  EXPECT_EQ(all.Value().Seed, 42U);
  EXPECT_EQ(all.Value().TranscriptPath, "t.txt");
  EXPECT_EQ(all.Value().JsonPath, "s.json");
  EXPECT_TRUE(all.Value().Quiet);

  auto help = ParsePlayOptions({"--players", "3", "--help", "--bogus"}, Env({}));
  ASSERT_TRUE(help);
  EXPECT_TRUE(help.Value().Help);
}

TEST(PlayOptions, BadInputIsRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"--players", "0"}, "--players expects a whole number from 1"},
      {{"--players", "-3"}, "--players expects"},
      {{"--players", "12x"}, "not \"12x\""},
      {{"--players"}, "--players needs a value"},
      {{"--seed", "abc"}, "--seed expects"},
      {{"--server", "127.0.0.1:8080"}, "--server expects the host path"},
      {{"--server", "ftp://host/php/"}, "--server expects the host path"},
      {{"--server", "http://"}, "--server expects the host path"},
      {{"--server", "http://a b/php/"}, "spaces"},
      {{"--json", ""}, "--json needs a file name"},
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"players"}, "unexpected argument \"players\""},
      {{"--secret", "abc"}, "visible to every user"},
      {{"--secret-key=abc"}, "visible to every user"},
  };
  for (const Case& c : cases) {
    auto parsed = ParsePlayOptions(c.args, Env({{"RASK_SECRET_KEY", "k"}}));
    ASSERT_FALSE(parsed) << c.args.front();
    EXPECT_NE(parsed.ErrorText().find(c.says), std::string::npos) << parsed.ErrorText();
    if (c.args.front().rfind("--secret", 0) == 0) {
      EXPECT_EQ(parsed.ErrorText().find("abc"), std::string::npos) << "a secret typed there is not repeated";
    }
  }
}

TEST(PlayOptions, TheSecretComesFromTheFileBeforeTheEnvironment) {
  const auto path = std::filesystem::temp_directory_path() / "rask-play-options-secret.txt";
  {
    std::ofstream file(path);
    file << "from-file\r\nsecond line\n";
  }
  auto parsed = ParsePlayOptions({"--server", "https://game.example/php/", "--secret-file", path.string()},
                                 Env({{"RASK_SECRET_KEY", "from-env"}}));
  std::filesystem::remove(path);
  ASSERT_TRUE(parsed) << parsed.ErrorText();
  EXPECT_EQ(parsed.Value().SecretKey, "from-file");

  auto missing = ParsePlayOptions({"--secret-file", path.string()}, Env({}));
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.ErrorText().find("--secret-file"), std::string::npos);

  auto noSecret = ParsePlayOptions({"--server", "http://127.0.0.1:1/php/"}, Env({{"RASK_SECRET_KEY", ""}}));
  ASSERT_FALSE(noSecret);
  EXPECT_NE(noSecret.ErrorText().find("RASK_SECRET_KEY"), std::string::npos);
}

TEST(PlayOptions, UsageNamesEveryOption) {
  const std::string usage = PlayUsage();
  for (const char* option : {"--players", "--server", "--secret-file", "RASK_SECRET_KEY", "--seed",
                             "--transcript", "--json", "--quiet", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(usage.rfind(PlayUsageLine(), 0), 0U);
}

}  // namespace
}  // namespace rask::play
