// The login scene against the reference server over loopback, with the real
// HTTP client: registration through the sign-up panel, sign-out and sign-in,
// password recovery with the key the server mailed, and a Facebook player
// registering and returning.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <thread>

#include "account/FacebookScript.h"
#include "account/ke_LoginPro.h"
#include "backend/ke_LoginProDataBase.h"
#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/LocalFacebookSdk.h"
#include "protocol/LocalFacebookToken.h"
#include "server/app/GameServer.h"
#include "support/PlayerInput.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace rask {
namespace {

namespace player = testing::player;

// Both ends get this one value: SetUp gives it to the server's handlers and StartGame to the
// client's deployment, so change it in one place only.
constexpr const char* Secret = "login-e2e-secret-not-for-production";
// Goes to the client's Facebook script alone; the server configuration in SetUp is not given it.
constexpr const char* SocialPassword = "login-e2e-social-password";
// The server is configured with this key and the Facebook test issues its tokens with it, so the
// two have to match.
constexpr const char* SocialTokenKey = "login-e2e-social-token-key";

// Runs one real server per test and one or more games against it. The server and its SQLite file
// last for the whole test, while StartGame replaces the engine, so accounts made in one game are
// there for the next. Since the server answers in real time, tests wait for a result with WaitFor
// and use Settle only for changes within the game.
class LoginSceneE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    server::ServerConfig config;
    // Port 0 lets the system pick a free port; StartGame learns the real address from BaseUrl().
    config.Http.Port = 0;
    config.DatabaseUrl = "sqlite:" + (folder.Path() / "rask.db").string();
    config.ContentFolder = testing::ContentDir();
    config.MetricsListen = "off";
    config.AccessLogPath = "off";
    config.Mail.OutboxFolder = folder.Path() / "outbox";
    config.Handlers.SecretKey = Secret;
    config.SocialTokenKey = SocialTokenKey;
    // Without a verification step the sign-up can end signed in at once, which the first test
    // waits for.
    config.Handlers.EmailVerification = server::HandlerSettings::Verification::Never;
    // Small Argon2 costs keep each password hash quick; the first test needs one for nearly every
    // account step.
    config.Argon2.MemoryKiB = 256;
    config.Argon2.Iterations = 1;
    auto started = server::GameServer::Start(std::move(config));
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    gameServer = std::move(started).Value();
    http = net::MakeCurlClient();
  }
  void TearDown() override {
    // The client goes before the server it talks to.
    game.reset();
    // GoogleTest calls TearDown even when an assertion in SetUp failed, and then there may be no
    // server.
    if (gameServer) gameServer->Stop();
  }

  void StartGame() {
    engine::EngineConfig config;
    config.ContentFolder = testing::ContentDir().string();
    config.Http = http;
    game = std::make_unique<engine::Engine>(std::move(config));
    // The deployments and the Facebook SDK are set before the scene loads, because the login scene
    // starts its handshake with the server unasked.
    ke_LoginProDataBase::SetDeployment(*game, {gameServer->BaseUrl(), std::string(Secret)});
    FacebookScript::SetDeployment(*game, SocialPassword);
    sdk::InstallFacebook(*game, facebook);
    ASSERT_TRUE(RegisterScenes(*game).IsOk());
    ASSERT_TRUE(game->GetScenes().LoadScene(LoginSceneIndex).IsOk());
    // The guest button can be pressed only once the ban list has arrived without this client's
    // address, so waiting for it covers the whole handshake and not just the drawing of the panel.
    ASSERT_TRUE(WaitFor([&] {
      return Shown(LoginScenePaths::GuestButton) && Login().GuestButton->Interactable();
    })) << "the start-up reached the sign-in panel";
  }

  // Steps the game until pred holds, with real time passing for the server.
  bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      game->Step(1.0F / 60.0F);
      // Each pass moves the game on by a sixtieth of a second but sleeps for only about a
      // millisecond, so game time can run well ahead of the clock; the limit in seconds is real
      // time.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last step may have fulfilled the condition just as the time ran out, so it is checked
    // once more.
    return pred();
  }
  // Steps without sleeping: the default 0.6 gives 36 steps. That is enough for panels to change,
  // but it gives the server no real time to answer.
  void Settle(float seconds = 0.6F) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0F); ++i) game->Step(1.0F / 60.0F);
  }

  ke_LoginPro& Login() {
    // Instance() is looked up with this game's engine as the current one. The reference does not
    // outlive the engine, so ask again after every StartGame.
    engine::Engine::Scope scope(*game);
    return *ke_LoginPro::Instance();
  }
  bool Shown(const char* path) { return player::IsShown(*game, path); }
  std::string Status() { return Login().LogText->GetText(); }
  // A failed assertion in a void helper such as this one ends only the helper: the test is marked
  // as failed but goes on with its next statement.
  void Type(const char* path, const std::string& text) { ASSERT_TRUE(player::Type(*game, path, text)); }
  void Click(const char* path) { ASSERT_TRUE(player::Click(*game, path)); }
  // The flag, the panel and the end of the request may come in different steps; waiting for all
  // three lets the next press start from a settled state.
  bool SignedIn() { return Login().isLogin && Shown(LoginScenePaths::SignedIn) && !Login().isRequesting; }
  void SignIn(const std::string& user, const std::string& pass) {
    // Retype and not Type, as the fields may still hold an earlier attempt, such as the wrong
    // password in the first test.
    ASSERT_TRUE(player::Retype(*game, LoginScenePaths::SignInUserName, user));
    ASSERT_TRUE(player::Retype(*game, LoginScenePaths::SignInPassword, pass));
    Click(LoginScenePaths::SignInButton);
  }
  void SignOut() {
    Click(LoginScenePaths::SignOutButton);
    Settle();
    ASSERT_TRUE(Shown(LoginScenePaths::SignIn));
  }
  // The reset key in the newest mail of the outbox.
  std::string MailedKey() {
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "outbox")) {
      // The greatest file name counts as the newest mail, so this relies on the names sorting in
      // the order of writing.
      if (newest.empty() || entry.path().filename() > newest.filename()) newest = entry.path();
    }
    std::smatch match;
    const std::string mail = testing::ReadText(newest);
    // A mail without a key gives an empty string, which the caller has to check.
    return std::regex_search(mail, match, std::regex("LS-[A-Za-z0-9]+")) ? match.str() : std::string();
  }

  // Declared first and so destroyed last, after the server and the game that use files in it.
  testing::TempFolder folder{"rask-login-e2e"};
  std::unique_ptr<server::GameServer> gameServer;
  std::shared_ptr<net::HttpClient> http;
  // Kept outside the engine, so the configured profile and token issuer serve every game a test
  // starts.
  std::shared_ptr<sdk::LocalFacebookSdk> facebook = std::make_shared<sdk::LocalFacebookSdk>();
  std::unique_ptr<engine::Engine> game;
};

// Takes one account through three passwords: the first from the sign-up, the second set with the
// mailed key, the third set while signed in. Each new one is proved by signing in with it.
TEST_F(LoginSceneE2e, RegisterSignOutRecoverThePasswordAndSignInAgain) {
  StartGame();
  // The user-limit flag decides which of the two leads to the sign-up panel.
  Click(Shown(LoginScenePaths::RegisterButton) ? LoginScenePaths::RegisterButton
                                               : LoginScenePaths::NewUserButton);
  Settle();
  ASSERT_TRUE(Shown(LoginScenePaths::SignUp));
  Type(LoginScenePaths::SignUpUserName, "ada");
  Type(LoginScenePaths::SignUpNickName, "Ada");
  Type(LoginScenePaths::SignUpPassword, "first-pass");
  Type(LoginScenePaths::SignUpConfirmPassword, "first-pass");
  Type(LoginScenePaths::SignUpEmail, "ada@example.com");
  Click(LoginScenePaths::SignUpButton);
  // Nothing but the sign-up button was pressed: registering has to sign the player in as well.
  ASSERT_TRUE(WaitFor([&] { return SignedIn(); })) << Status();
  EXPECT_EQ(Login().LoginSuccessText->GetText(), "Welcome <b>Ada</b>");
  SignOut();

  SignIn("ada", "wrong-pass");
  ASSERT_TRUE(WaitFor([&] { return Status() == "Password is incorrect!" && !Login().isRequesting; }))
      << Status();

  Click(LoginScenePaths::ForgotButton);
  Settle();
  Type(LoginScenePaths::ResetUserName, "ada");
  Type(LoginScenePaths::ResetEmail, "ada@example.com");
  Click(LoginScenePaths::ResetRequestButton);
  // MailedKey reads the outbox once without waiting, so the key panel must be up first, as the
  // sign that the server has dealt with the request.
  ASSERT_TRUE(WaitFor([&] { return Shown(LoginScenePaths::ResetKey); })) << Status();
  const std::string key = MailedKey();
  ASSERT_FALSE(key.empty());
  EXPECT_NE(key, Login().GetKey()) << "the server mails a key of its own";
  Type(LoginScenePaths::ResetKeyInput, key);
  Type(LoginScenePaths::ResetNewPassword, "second-pass");
  Type(LoginScenePaths::ResetConfirmPassword, "second-pass");
  Click(LoginScenePaths::ResetButton);
  ASSERT_TRUE(WaitFor([&] { return Shown(LoginScenePaths::SignIn) && !Login().isRequesting; })) << Status();
  EXPECT_EQ(Status(), "your password has been reset successfully,you can sign in now.");

  SignIn("ada", "second-pass");
  ASSERT_TRUE(WaitFor([&] { return SignedIn(); })) << Status();

  Click(LoginScenePaths::ChangePasswordButton);
  Settle();
  Type(LoginScenePaths::ChangeCurrent, "second-pass");
  Type(LoginScenePaths::ChangeNew, "third-pass");
  Type(LoginScenePaths::ChangeConfirm, "third-pass");
  Click(LoginScenePaths::ChangeButton);
  ASSERT_TRUE(WaitFor([&] { return Status() == "your password has been changed successfully."; }))
      << Status();
  Settle();
  SignOut();
  SignIn("ada", "third-pass");
  ASSERT_TRUE(WaitFor([&] { return SignedIn(); })) << Status();
}

TEST_F(LoginSceneE2e, AFacebookPlayerRegistersOnceAndReturns) {
  facebook->Configure().Profile = sdk::FacebookProfile{"20002", "Grace Hopper", "grace@example.com"};
  facebook->Configure().IssueToken = [](const std::string& userId) {
    // The token is valid for ten minutes from the moment it is issued, far longer than a visit
    // takes.
    return protocol::IssueLocalFacebookToken(userId, std::time(nullptr) + 600, SocialTokenKey).Value();
  };
  // Both visits use the same server but a new engine: the first has to create the account and the
  // second has to get into the existing one.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    StartGame();
    Click(LoginScenePaths::FacebookButton);
    {
      // The test calls Accept() itself, outside any game step, so the engine has to be made
      // current for the code it sets off.
      engine::Engine::Scope scope(*game);
      ASSERT_TRUE(facebook->Accept());
    }
    ASSERT_TRUE(WaitFor([&] { return SignedIn(); })) << Status();
    // The account takes its login name from the profile's e-mail address and its nickname from the
    // profile's name, on both visits.
    EXPECT_EQ(Login().LocalUserInfo->LoginName, "grace@example.com");
    EXPECT_EQ(Login().LocalUserInfo->NickName, "Grace Hopper");
  }
}

TEST_F(LoginSceneE2e, GuestPlayReachesTheMainMenu) {
  StartGame();
  Click(LoginScenePaths::GuestButton);
  // A guest never becomes signed in, so the active scene is what shows success.
  ASSERT_TRUE(WaitFor([&] { return game->GetScenes().ActiveScene().BuildIndex == MainMenuSceneIndex; }));
}

}  // namespace
}  // namespace rask
