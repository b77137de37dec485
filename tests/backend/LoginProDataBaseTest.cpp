/*
 * These tests pin down the login settings: how the fields are filled, how script URLs are put
 * together, how user names are screened and how remembered credentials are kept. Field values come
 * from JSON under the resource name LoginDataBasePro, from defaults where the JSON has nothing
 * usable, and from deployment values for the host path and the secret. Instance() answers for the
 * engine whose scope is active, so tests that need another starting state build an Engine and a
 * Scope of their own. Edits to the settings object take effect in the calls that follow, which
 * lets a test swap the secret or the filters in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "BackendFixture.h"
#include "backend/ke_LoginProDataBase.h"
#include "platform/engine/Resources.h"
#include "support/TestPaths.h"

namespace rask {
namespace {

using testing::BackendTest;

// Opening words of the message that the bad-host test expects in full; here they serve to show
// that it is absent.
constexpr std::string_view NotWellFormed = "URL is not well formed";

TEST_F(BackendTest, ShippedAssetLoadsWithDefaultsAndDeploymentValues) {
  ke_LoginProDataBase& s = Settings();
  EXPECT_EQ(&s, ke_LoginProDataBase::Instance());  // cached
  EXPECT_EQ(s.PhpHostPath, testing::TestHost);
  EXPECT_EQ(s.SecretKey, testing::TestSecret);
  EXPECT_TRUE(s.CheckGameVersion);
  EXPECT_FALSE(s.AutomaticallyLoadScene);
  EXPECT_TRUE(s.DetectBan);
  EXPECT_TRUE(s.RequiredEmailVerification);
  EXPECT_FALSE(s.CanRegisterSameEmail);
  EXPECT_EQ(s.MinPasswordLenght, 5);
  EXPECT_EQ(s.CheckBanEach, 10);
  EXPECT_EQ(s.CreateClanPrice, 1500);
  EXPECT_EQ(s.rememberMeBehave, RememberMeBehave::RememberSession);
  EXPECT_FALSE(s.FullLogs);
  // The count is checked as well as the list: a comparison with DefaultUserNameFilters() alone
  // would still pass if that default list lost an entry.
  EXPECT_EQ(s.UserNameFilters.size(), 18u);
  EXPECT_EQ(s.UserNameFilters, ke_LoginProDataBase::DefaultUserNameFilters());
}

TEST_F(BackendTest, MissingFieldsKeepDefaultsAndTheAssetNeverCarriesTheSecret) {
  // The JSON has to be in place before Settings() is called, because the loaded instance is
  // cached.
  engine->GetResources().AddJson("LoginDataBasePro", {{"SecretKey", "from-the-asset"},
                                                      {"CheckBanEach", 30},
                                                      {"rememberMeBehave", 2},
                                                      {"DetectBan", "not a bool"}});
  ke_LoginProDataBase& s = Settings();
  // Deployment wins over the asset, so a secret that ends up in the content files is never used.
  EXPECT_EQ(s.SecretKey, testing::TestSecret);
  EXPECT_EQ(s.CheckBanEach, 30);
  // The enum is stored as its number, and 2 is read as NoRemember.
  EXPECT_EQ(s.rememberMeBehave, RememberMeBehave::NoRemember);
  // A value of the wrong type counts as missing: the default stays true, and the fields beside it,
  // such as CheckBanEach, still load.
  EXPECT_TRUE(s.DetectBan);
  EXPECT_EQ(s.OnLoginLoadLevel, "NextLevelName");
  EXPECT_EQ(s.LoginPhp, "ke_Login");
}

TEST_F(BackendTest, MissingAssetIsNoneAndLaterUseTriesAgain) {
  engine::EngineConfig config;
  config.ContentFolder = "/nonexistent-rask-content";
  engine::Engine bare(std::move(config));
  engine::Engine::Scope bareScope(bare);
  // The failure must not be cached. The same engine finds the asset a few lines later, once it has
  // been added.
  EXPECT_EQ(ke_LoginProDataBase::Instance(), nullptr);
  EXPECT_TRUE(bare.GetLog().Contains(engine::LogLevel::Error, "LoginDataBasePro"));
  // An object without any fields is enough for an instance, since missing fields fall back to
  // their defaults.
  bare.GetResources().AddJson("LoginDataBasePro", nlohmann::json::object());
  EXPECT_NE(ke_LoginProDataBase::Instance(), nullptr);
}

TEST_F(BackendTest, DeploymentFallsBackToTheEnvironment) {
  engine::EngineConfig config;
  config.ContentFolder = testing::ContentDir().string();
  engine::Engine other(std::move(config));
  engine::Engine::Scope otherScope(other);
  ::setenv("RASK_PHP_HOST_PATH", "https://game.example/php/", 1);
  ::setenv("RASK_SECRET_KEY", "env-test-secret", 1);
  // The variables are read during this call, so they can be removed right after it. Doing that
  // before ASSERT_NE, which may leave the test, keeps them from leaking into other tests of the
  // same process.
  const ke_LoginProDataBase* s = ke_LoginProDataBase::Instance();
  ::unsetenv("RASK_PHP_HOST_PATH");
  ::unsetenv("RASK_SECRET_KEY");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->PhpHostPath, "https://game.example/php/");
  EXPECT_EQ(s->SecretKey, "env-test-secret");
}

TEST_F(BackendTest, GetUrlComposesHostScriptAndExtension) {
  ke_LoginProDataBase& s = Settings();
  EXPECT_EQ(s.GetUrl(URLType::Login), "http://127.0.0.1:8080/php/ke_Login.php");
  EXPECT_EQ(s.PhpHostPath, "http://127.0.0.1:8080/php/");  // stored back
  // Asking twice shows that the stored-back host path is stable: a separator added on each call
  // would change the second URL.
  EXPECT_EQ(s.GetUrl(URLType::Login), "http://127.0.0.1:8080/php/ke_Login.php");
  EXPECT_EQ(s.PhpHostPath, "http://127.0.0.1:8080/php/");  // nothing more added

  // The two cast values have no script of their own. They give the script name None, so even an
  // unknown type yields a complete URL.
  const std::pair<URLType, const char*> table[] = {
      {URLType::Login, "ke_Login"},
      {URLType::Register, "ke_RegisterWithEmail"},
      {URLType::DataBase, "ke_DataBase"},
      {URLType::Ranking, "ke_Ranking"},
      {URLType::Init, "ke_Init"},
      {URLType::BanList, "ke_BanList"},
      {URLType::Ban, "ke_Ban"},
      {URLType::ResetPassword, "ke_ResetPassword"},
      {URLType::ChangePassword, "ke_ChangePassword"},
      {URLType::RequestUser, "ke_RequestUser"},
      {URLType::Support, "ke_Support"},
      {URLType::Creator, "ke_DatabaseCreator"},
      {URLType::Clans, "ke_Clan"},
      {URLType::Shop, "ke_Shop"},
      {static_cast<URLType>(14), "None"},
      {static_cast<URLType>(-1), "None"},
  };
  for (const auto& [type, script] : table) {
    EXPECT_EQ(s.GetUrl(type), std::string("http://127.0.0.1:8080/php/") + script + ".php") << script;
  }
  EXPECT_FALSE(Logged(NotWellFormed));
}

TEST_F(BackendTest, GetUrlLogsABadHostPathAndStillReturnsTheUrl) {
  // The rows fail in different ways: no host path at all, no scheme, a scheme without a host, and
  // a space inside the host. A separating slash is still added where it is missing, so the empty
  // path becomes "/ke_Login.php".
  const std::pair<const char*, const char*> table[] = {
      {"", "/ke_Login.php"},
      {"127.0.0.1/php", "127.0.0.1/php/ke_Login.php"},
      {"http:", "http:/ke_Login.php"},
      {"http://host name/php", "http://host name/php/ke_Login.php"},
  };
  for (const auto& [host, url] : table) {
    // Without this, the message logged for an earlier row would satisfy the check for a later one.
    engine->GetLog().Clear();
    ke_LoginProDataBase& s = Settings();
    // GetUrl writes the path back, so it is set afresh for each row.
    s.PhpHostPath = host;
    EXPECT_EQ(s.GetUrl(URLType::Login), url) << host;
    EXPECT_TRUE(
        Logged(engine::LogLevel::Info,
               "URL is not well formed, please check if your php script have the same name and have assign "
               "the host path."))
        << host;
  }
}

TEST_F(BackendTest, RegistrationFlagsAndTheInvertedVerificationValue) {
  ke_LoginProDataBase& s = Settings();
  // Zero means that verification is required and 1 that it is not, the reverse of the bool.
  // CanRegisterSameEmailInt keeps the usual sense: false gives 0, true gives 1.
  EXPECT_EQ(s.RequiereVerification(), 0);
  EXPECT_EQ(s.CanRegisterSameEmailInt(), 0);
  s.RequiredEmailVerification = false;
  s.CanRegisterSameEmail = true;
  EXPECT_EQ(s.RequiereVerification(), 1);
  EXPECT_EQ(s.CanRegisterSameEmailInt(), 1);
}

TEST_F(BackendTest, FilterNameIsCaseBlindBothWays) {
  ke_LoginProDataBase& s = Settings();
  // The filter is an upper-case Ñ in UTF-8 while the tested name holds the lower-case ñ, so
  // folding plain ASCII letters would not be enough.
  s.UserNameFilters = {"badword", "PUTA", "\xc3\x91O"};  // "ÑO"
  // A filter matches anywhere in the name: "laputa" contains "puta". A space inside the word
  // breaks the match, and an empty name contains no filter.
  const std::pair<const char*, bool> table[] = {
      {"goodname", false}, {"xxbadwordxx", true}, {"BadWord", true},     {"laputa", true},
      {"LaPuTa", true},    {"bad word", false},   {"ni\xc3\xb1o", true}, {"", false},
  };
  for (const auto& [name, flagged] : table) {
    EXPECT_EQ(s.FilterName(name), flagged) << name;
  }
  s.UserNameFilters = ke_LoginProDataBase::DefaultUserNameFilters();
  EXPECT_TRUE(s.FilterName("xXShItXx"));
  EXPECT_FALSE(s.FilterName("Player123"));
}

TEST_F(BackendTest, RememberStoreRoundTripsEncrypted) {
  ke_LoginProDataBase& s = Settings();
  EXPECT_EQ(s.GetRememberMeKey(), "RaskTest.login.remember");
  EXPECT_EQ(s.RememberCredentials(), "");  // nothing stored: empty, no error
  EXPECT_FALSE(Logged(engine::LogLevel::Warning, "Remembered"));

  s.SetRememberCredentials("alice:hunter2");
  const std::string stored = engine->StoredSettings().GetString("RaskTest.login.remember");
  // A round trip alone would not notice a changed key derivation or text encoding, yet such a
  // change would make values already stored unreadable.
  EXPECT_EQ(stored, "nSiBZx3mwn1FLmzxN6TKcZvkjHRtZvg02Nx0M5egQxk=");  // the independent vector
  EXPECT_EQ(s.RememberCredentials(), "alice:hunter2");

  s.SetRememberCredentials("bob");
  EXPECT_EQ(s.RememberCredentials(), "bob");
  s.DeleteRememberCredentials();
  // Deleting removes the key itself instead of storing an empty text under it.
  EXPECT_FALSE(engine->StoredSettings().HasKey("RaskTest.login.remember"));
  EXPECT_EQ(s.RememberCredentials(), "");
}

TEST_F(BackendTest, APasswordChangeFollowsIntoTheRememberedSessionOfThatUserOnly) {
  ke_LoginProDataBase& s = Settings();
  s.RememberNewPassword("alice", "new-pass");  // nothing remembered: nothing written
  EXPECT_FALSE(engine->StoredSettings().HasKey(s.GetRememberMeKey()));

  // The password contains a colon, so the user name has to end at the first one. "old:pass" is
  // then replaced as a whole, leaving "alice:new-pass".
  s.SetRememberCredentials("alice:old:pass");
  s.RememberNewPassword("bob", "new-pass");
  EXPECT_EQ(s.RememberCredentials(), "alice:old:pass");
  s.RememberNewPassword("alice", "new-pass");
  EXPECT_EQ(s.RememberCredentials(), "alice:new-pass");

  s.SetRememberCredentials("alice");  // a remembered user name alone is not a session
  s.rememberMeBehave = RememberMeBehave::RememberUserName;
  s.RememberNewPassword("alice", "other");
  EXPECT_EQ(s.RememberCredentials(), "alice");
}

TEST_F(BackendTest, UndecodableRememberedValueMeansNothingRemembered) {
  ke_LoginProDataBase& s = Settings();
  // The first value has characters outside Base64, the second decodes to 3 bytes, less than one
  // 16-byte AES block, and the third is a valid value that lost its closing "=".
  for (const char* bad : {"not base64!", "AAAA", "nSiBZx3mwn1FLmzxN6TKcZvkjHRtZvg02Nx0M5egQxk"}) {
    // Written straight to the store, since SetRememberCredentials would encrypt the text.
    ASSERT_TRUE(engine->StoredSettings().SetString(s.GetRememberMeKey(), bad).IsOk());
    EXPECT_EQ(s.RememberCredentials(), "") << bad;
  }
  // A value written under another secret.
  s.SetRememberCredentials("alice:hunter2");
  // The stored text stays as it is and the key changes, so reading it back fails in decryption and
  // not in Base64.
  s.SecretKey = "another-test-secret";
  EXPECT_EQ(s.RememberCredentials(), "");
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Remembered credentials could not be read"));
  // The failed read logs a warning, which must give away neither the secret nor the password.
  for (const auto& line : engine->GetLog().Lines()) {
    EXPECT_EQ(line.Text.find(testing::TestSecret), std::string::npos) << line.Text;
    EXPECT_EQ(line.Text.find("hunter2"), std::string::npos) << line.Text;
  }
}

}  // namespace
}  // namespace rask
