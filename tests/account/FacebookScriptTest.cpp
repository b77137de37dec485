// Sign-in with Facebook through the local SDK: the registration and sign-in
// path of the game's own accounts behind it, with the access token after the
// fields of those forms.

#include <gtest/gtest.h>

#include "account/FacebookScript.h"
#include "account/LoginSceneFixture.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/LocalFacebookSdk.h"

namespace rask::testing {
namespace {

// Drives the login scene's Facebook button against a local SDK and checks the requests, log lines
// and status texts that follow. Each test calls Start, which restarts the game with the SDK
// installed and completes the start-up handshake. LogInWithFacebook then presses the button and
// accepts or cancels the covering screen, and the test plays the server through Answer: the
// registration first, then the sign-in that follows from it. This password is handed to
// FacebookScript at Start and is the one the tests expect in both forms.
constexpr const char* SocialPassword = "social-test-password";

class FacebookSignIn : public LoginSceneFixture {
 protected:
  // Left empty so that the base class does not open the login scene before an SDK is there; Start
  // opens it instead.
  void SetUp() override {}

  // May be called again within a test: each call puts a new SDK and a new game process in place of
  // the earlier ones.
  void Start(sdk::LocalFacebookSdk::Settings settings, std::string password = SocialPassword) {
    facebook = std::make_shared<sdk::LocalFacebookSdk>(std::move(settings));
    RestartGame([this, password](engine::Engine& e) {
      // Runs before the login scene loads, so the scene's scripts find the SDK and the password at
      // their first frame.
      sdk::InstallFacebook(e, facebook);
      // An empty password means that nothing is deployed, not that an empty one is.
      if (!password.empty()) FacebookScript::SetDeployment(e, password);
    });
    FinishStartUp();
  }
  // Settings for one fixed profile, whose token comes out as "token-of-10001". Passing nullopt
  // gives a profile without an email.
  static sdk::LocalFacebookSdk::Settings Account(std::optional<std::string> email) {
    sdk::LocalFacebookSdk::Settings settings;
    settings.Profile = sdk::FacebookProfile{"10001", "Ada Lovelace", std::move(email)};
    settings.IssueToken = [](const std::string& userId) { return "token-of-" + userId; };
    return settings;
  }
  std::string AccessToken() const {
    return facebook->CurrentAccessToken().value_or(sdk::AccessToken{}).TokenString;
  }
  static std::vector<std::string> Names(const net::FormFields& fields) {
    std::vector<std::string> names;
    for (const auto& field : fields) names.push_back(field.Name);
    return names;
  }
  // Presses the Facebook button and answers Facebook's screens.
  void LogInWithFacebook(bool accept = true) {
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Click(LoginScenePaths::FacebookButton));
    ASSERT_TRUE(facebook->IsCovering());
    if (accept) {
      facebook->Accept();
    } else {
      facebook->Cancel();
    }
  }

  // Shared with the engine, so the test can answer the screens of the same SDK object that the
  // game uses.
  std::shared_ptr<sdk::LocalFacebookSdk> facebook;
};

TEST_F(FacebookSignIn, TheGamePausesWhileFacebookCoversIt) {
  Start(Account("ada@example.com"));
  EXPECT_GE(facebook->ActivationCount(), 1);
  ASSERT_TRUE(Click(LoginScenePaths::FacebookButton));
  EXPECT_TRUE(Logged("Logging in"));
  EXPECT_EQ(facebook->LastRequestedPermissions(), (std::vector<std::string>{"public_profile", "email"}));
  EXPECT_EQ(engine->GetTime().TimeScale(), 0.0F);
  // One step passes before the time is sampled; the ten after it must then add nothing to the game
  // time.
  Step();
  const double frozen = engine->GetTime().GameTime();
  Step(10);
  EXPECT_EQ(engine->GetTime().GameTime(), frozen);
  facebook->Accept();
  // The scale is back as soon as the screen is answered, but game time moves only with the steps
  // below.
  EXPECT_EQ(engine->GetTime().TimeScale(), 1.0F);
  Step(2);
  EXPECT_GT(engine->GetTime().GameTime(), frozen);
}

TEST_F(FacebookSignIn, ANewPlayerIsRegisteredWithTheProfile) {
  Start(Account("ada@example.com"));
  LogInWithFacebook();
  EXPECT_TRUE(Logged("10001"));
  EXPECT_TRUE(Logged("public_profile"));
  EXPECT_EQ(facebook->GraphQueries(), std::vector<std::string>{"/me?fields=name,email"});
  const net::RecordedRequest* request = LastRequestTo("ke_RegisterWithEmail");
  ASSERT_NE(request, nullptr);
  // The registration's own fields as ever, then the token.
  EXPECT_EQ(Names(request->Fields),
            (std::vector<std::string>{"name", "nick", "password", "kills", "deaths", "score", "coins",
                                      "email", "multiemail", "emailVerification", "uIP", "hash", "fbToken"}));
  EXPECT_EQ(request->Field("name"), "ada@example.com");
  EXPECT_EQ(request->Field("nick"), "Ada Lovelace");
  EXPECT_EQ(request->Field("password"), SocialPassword);
  EXPECT_EQ(request->Field("email"), "ada@example.com");
  // The hash is taken over name and password joined without a separator; the token is not part of
  // it.
  EXPECT_EQ(request->Field("hash"), Hash(std::string("ada@example.com") + SocialPassword));
  EXPECT_EQ(request->Field("fbToken"), AccessToken());
  // Without this check, the comparison above could pass with an empty token on both sides.
  EXPECT_FALSE(AccessToken().empty());
  // A successful registration leads straight to a sign-in with the same name, password and token.
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "success"));
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Fields,
            (net::FormFields{
                {"name", "ada@example.com"}, {"password", SocialPassword}, {"fbToken", AccessToken()}}));
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("ada@example.com", "Ada Lovelace")));
  Settle();
  EXPECT_TRUE(Login().isLogin);
  EXPECT_FALSE(Logged(SocialPassword));
  EXPECT_FALSE(Logged(AccessToken()));
}

// Code 3 says that the account exists already, so the game goes on to sign in as after a new
// registration, and does not register a second time.
TEST_F(FacebookSignIn, AReturningPlayerIsSignedInAfterCodeThree) {
  Start(Account("ada@example.com"));
  LogInWithFacebook();
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "3"));
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Fields,
            (net::FormFields{
                {"name", "ada@example.com"}, {"password", SocialPassword}, {"fbToken", AccessToken()}}));
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("ada@example.com", "Ada Lovelace")));
  Settle();
  EXPECT_TRUE(Login().isLogin);
  EXPECT_EQ(RequestsTo("ke_RegisterWithEmail"), 1U);
}

TEST_F(FacebookSignIn, OnlyTheSocialPathSendsTheTokenAndItIsNotRemembered) {
  Start(Account("ada@example.com"));
  Remember("earlier:value");
  // The toggle is switched on so that the unchanged value below is owed to the Facebook path and
  // not to a toggle that is off.
  ASSERT_TRUE(Click(LoginScenePaths::SignInRemember));
  LogInWithFacebook();
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "3"));
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("ada@example.com", "Ada Lovelace")));
  Settle();
  ASSERT_TRUE(Login().isLogin);
  EXPECT_EQ(Remembered(), "earlier:value") << "the server opens the account with a token, never kept";
  EXPECT_EQ(Store()->CacheAccessToken(), "") << "the account has no password its player knows";

  // The same player signing in with a password afterwards sends the plain form.
  ASSERT_TRUE(Click(LoginScenePaths::SignOutButton));
  Settle();
  SignInAsPlayer("ada@example.com", "typed-password");
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  // Compares the whole form, so a token left over from the Facebook sign-in would show up as an
  // extra field.
  EXPECT_EQ(login->Fields, (net::FormFields{{"name", "ada@example.com"}, {"password", "typed-password"}}));
}

// The game does not stop a profile without an email: the form goes out with an empty name and
// "none" as email, and the refusal comes from the server's code 4.
TEST_F(FacebookSignIn, AProfileWithoutEmailIsRefusedByTheServer) {
  Start(Account(std::nullopt));
  LogInWithFacebook();
  const net::RecordedRequest* request = LastRequestTo("ke_RegisterWithEmail");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Field("name"), "");
  EXPECT_EQ(request->Field("email"), "none");
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "4"));
  EXPECT_EQ(StatusLine(), "Invalid email address please type a valid email.");
  EXPECT_FALSE(Login().isRequesting);
}

TEST_F(FacebookSignIn, ACancelledLogInOrAGraphErrorSendsNothing) {
  Start(Account("ada@example.com"));
  // Cancelling has to lift the pause just as accepting does.
  LogInWithFacebook(false);
  EXPECT_TRUE(Logged("User cancelled login"));
  EXPECT_EQ(engine->GetTime().TimeScale(), 1.0F);

  auto settings = Account("ada@example.com");
  // Here the log-in itself is accepted and the profile query fails, so there is no name or email
  // to register with.
  settings.GraphError = "(#4) Application request limit reached";
  Start(settings);
  LogInWithFacebook();
  EXPECT_TRUE(Logged("(#4) Application request limit reached"));
  EXPECT_EQ(RequestsTo("ke_RegisterWithEmail"), 0U);
}

TEST_F(FacebookSignIn, WithoutASocialPasswordNoAccountIsMade) {
  Start(Account("ada@example.com"), "");
  // The password can also come from the environment, where Start cannot remove it; the test would
  // then check nothing and is skipped.
  if (!Find(LoginScenePaths::Canvas)
           ->GetComponentInChildren<FacebookScript>(true)
           ->SocialSignUpPassword.empty()) {
    GTEST_SKIP() << FacebookScript::PasswordVariable << " is set in this environment";
  }
  // Facebook's screen still appears and is accepted; the missing password stops the game only
  // before the registration.
  LogInWithFacebook();
  EXPECT_EQ(RequestsTo("ke_RegisterWithEmail"), 0U);
  EXPECT_EQ(StatusLine(), "Facebook sign-in is not available.");
}

TEST_F(FacebookSignIn, AFailedInitialisationIsLogged) {
  auto settings = Account("ada@example.com");
  settings.InitFails = true;
  Start(settings);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "couldn't initialize"));
  // The counterpart of the first test, where a working SDK is activated at least once during
  // start-up.
  EXPECT_EQ(facebook->ActivationCount(), 0);
}

}  // namespace
}  // namespace rask::testing
