#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/LocalFacebookSdk.h"

namespace rask::sdk {
namespace {

// Passing no email gives an account without one, which is a different case from having no profile
// at all.
LocalFacebookSdk::Settings WithProfile(std::optional<std::string> email) {
  LocalFacebookSdk::Settings settings;
  settings.Profile = FacebookProfile{"1001", "Ada Lovelace", std::move(email)};
  return settings;
}

// The callbacks fill this in: shown gets false when the log-in covers the game and true when the
// game is visible again.
struct Recorder {
  std::vector<bool> shown;
  int initCalls = 0;
  std::vector<LoginResult> logins;
};

// Both callbacks keep a reference to rec, so it must stay alive for as long as the sdk may call
// them.
void Initialise(LocalFacebookSdk& sdk, Recorder& rec) {
  sdk.Init([&rec] { ++rec.initCalls; }, [&rec](bool isShown) { rec.shown.push_back(isShown); });
}

TEST(LocalFacebookSdk, LogInCoversTheGameUntilThePlayerAnswers) {
  LocalFacebookSdk sdk(WithProfile("ada@example.com"));
  Recorder rec;
  Initialise(sdk, rec);
  ASSERT_TRUE(sdk.IsInitialized());
  EXPECT_EQ(rec.initCalls, 1);

  sdk.LogInWithReadPermissions({"public_profile", "email"}, [&rec, &sdk](const LoginResult& r) {
    // The game is shown again before the result arrives.
    EXPECT_FALSE(sdk.IsCovering());
    rec.logins.push_back(r);
  });
  EXPECT_TRUE(sdk.IsCovering());
  // The braces make a list of one element, false, and not a vector of size zero. The longer lists
  // below need parentheses because the macro would split them at the comma.
  EXPECT_EQ(rec.shown, std::vector<bool>{false});
  EXPECT_TRUE(rec.logins.empty());

  ASSERT_TRUE(sdk.Accept());
  EXPECT_EQ(rec.shown, (std::vector<bool>{false, true}));
  ASSERT_EQ(rec.logins.size(), 1U);
  ASSERT_TRUE(rec.logins[0].Token.has_value());
  EXPECT_EQ(rec.logins[0].Token->UserId, "1001");
  EXPECT_EQ(rec.logins[0].Token->Permissions, (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_TRUE(sdk.IsLoggedIn());
  // The first answer closed the log-in, so a second one finds nothing to accept and the result
  // callback does not run again.
  EXPECT_FALSE(sdk.Accept()) << "no log-in is showing any more";
}

TEST(LocalFacebookSdk, CancelLeavesNobodyLoggedIn) {
  LocalFacebookSdk sdk(WithProfile("ada@example.com"));
  Recorder rec;
  Initialise(sdk, rec);
  sdk.LogInWithReadPermissions({"public_profile"}, [&rec](const LoginResult& r) { rec.logins.push_back(r); });
  ASSERT_TRUE(sdk.Cancel());
  ASSERT_EQ(rec.logins.size(), 1U);
  EXPECT_TRUE(rec.logins[0].Cancelled);
  EXPECT_FALSE(sdk.IsLoggedIn());
  EXPECT_FALSE(sdk.CurrentAccessToken().has_value());
}

TEST(LocalFacebookSdk, EachLogInGetsATokenFromItsIssuer) {
  LocalFacebookSdk::Settings settings = WithProfile("ada@example.com");
  int issued = 0;
  // The counter is captured by reference, so each token differs: the first log-in gets
  // "token-1-of-1001", the second "token-2-of-1001".
  settings.IssueToken = [&issued](const std::string& userId) {
    return "token-" + std::to_string(++issued) + "-of-" + userId;
  };
  LocalFacebookSdk sdk(settings);
  Recorder rec;
  Initialise(sdk, rec);
  for (const char* expected : {"token-1-of-1001", "token-2-of-1001"}) {
    // The second round logs in while a player is already logged in; the new token must replace the
    // old one.
    sdk.LogInWithReadPermissions({"email"}, [&rec](const LoginResult& r) { rec.logins.push_back(r); });
    ASSERT_TRUE(sdk.Accept());
    EXPECT_EQ(rec.logins.back().Token->TokenString, expected);
    EXPECT_EQ(sdk.CurrentAccessToken()->TokenString, expected);
  }
  // A cancelled log-in keeps the token of the player still logged in.
  sdk.LogInWithReadPermissions({"email"}, nullptr);
  // The log-in was started with a null result callback, so this also checks that an answer works
  // without one.
  ASSERT_TRUE(sdk.Cancel());
  EXPECT_EQ(sdk.CurrentAccessToken()->TokenString, "token-2-of-1001");

  LocalFacebookSdk withoutIssuer(WithProfile("ada@example.com"));
  Initialise(withoutIssuer, rec);
  withoutIssuer.LogInWithReadPermissions({"email"}, nullptr);
  ASSERT_TRUE(withoutIssuer.Accept());
  // Without an issuer the log-in still succeeds and a token exists, but its text is empty.
  EXPECT_EQ(withoutIssuer.CurrentAccessToken()->TokenString, "");
}

TEST(LocalFacebookSdk, AcceptWithoutAnAccountFailsTheLogIn) {
  LocalFacebookSdk sdk;
  Recorder rec;
  Initialise(sdk, rec);
  sdk.LogInWithReadPermissions({"email"}, [&rec](const LoginResult& r) { rec.logins.push_back(r); });
  // The default settings hold no profile. Accept still returns true because a log-in was showing;
  // the failure is reported only through the result.
  ASSERT_TRUE(sdk.Accept());
  ASSERT_EQ(rec.logins.size(), 1U);
  EXPECT_FALSE(rec.logins[0].Error.empty());
  EXPECT_FALSE(sdk.IsLoggedIn());
}

TEST(LocalFacebookSdk, FailedInitialisationRefusesLogIn) {
  LocalFacebookSdk::Settings settings = WithProfile("ada@example.com");
  settings.InitFails = true;
  LocalFacebookSdk sdk(settings);
  Recorder rec;
  Initialise(sdk, rec);
  EXPECT_EQ(rec.initCalls, 1) << "the callback runs also when initialisation failed";
  EXPECT_FALSE(sdk.IsInitialized());
  // The refusal comes through the callback before the call returns, with no log-in shown and no
  // answer needed.
  sdk.LogInWithReadPermissions({"email"}, [&rec](const LoginResult& r) { rec.logins.push_back(r); });
  EXPECT_FALSE(sdk.IsCovering());
  ASSERT_EQ(rec.logins.size(), 1U);
  EXPECT_FALSE(rec.logins[0].Error.empty());
}

TEST(LocalFacebookSdk, GraphAnswersTheRequestedFieldsOfTheProfile) {
  // The second case leaves the email out of an otherwise good answer. The third has an email but
  // sets a graph error, which must win over the profile.
  struct Case {
    std::optional<std::string> email;
    std::string graphError;
    bool expectEmail;
    bool expectError;
  };
  const std::vector<Case> cases = {
      {"ada@example.com", "", true, false},
      {std::nullopt, "", false, false},
      {"ada@example.com", "(#4) Application request limit reached", false, true},
  };
  for (const Case& c : cases) {
    LocalFacebookSdk::Settings settings = WithProfile(c.email);
    settings.GraphError = c.graphError;
    LocalFacebookSdk sdk(settings);
    Recorder rec;
    Initialise(sdk, rec);
    // Queries are refused without a logged-in player, so each case logs in first.
    sdk.LogInWithReadPermissions({"public_profile", "email"}, nullptr);
    sdk.Accept();
    std::optional<GraphResult> got;
    // The answer arrives before API returns, which is why it can be read straight away.
    sdk.API("/me?fields=name,email", HttpMethod::Get, [&got](const GraphResult& r) { got = r; });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(!got->Error.empty(), c.expectError);
    if (c.expectError) {
      EXPECT_EQ(got->Error, c.graphError);
      continue;
    }
    EXPECT_EQ(got->ResultDictionary.value("name", ""), "Ada Lovelace");
    // A missing email must be an absent key, not an empty string.
    EXPECT_EQ(got->ResultDictionary.contains("email"), c.expectEmail);
    EXPECT_EQ(sdk.GraphQueries(), std::vector<std::string>{"/me?fields=name,email"});
  }
}

TEST(LocalFacebookSdk, GraphNeedsALoggedInPlayer) {
  LocalFacebookSdk sdk(WithProfile("ada@example.com"));
  Recorder rec;
  Initialise(sdk, rec);
  std::optional<GraphResult> got;
  // The sdk is initialised and has a profile, so the missing log-in is the only cause left for the
  // error.
  sdk.API("/me?fields=name,email", HttpMethod::Get, [&got](const GraphResult& r) { got = r; });
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->Error.empty());
}

}  // namespace
}  // namespace rask::sdk
