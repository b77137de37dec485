// Sign-in, registration and guest play from the login scene, with the
// server's replies given by the test.

#include <gtest/gtest.h>

#include "account/LoginSceneFixture.h"
#include "account/ke_BanSystem.h"
#include "account/ke_VeynLoadingWindow.h"
#include "backend/ke_ClanRecord.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/panels/ke_SignUpPanel.h"

namespace rask::testing {
namespace {

// Checks what the login scene sends, shows and stores when a player signs in, registers or plays
// as a guest. A test triggers a request, gives the server's reply itself, lets the wait after a
// sign-in pass with Settle, and then compares the controller, the store and the visible panels. A
// registration answered with success or with code 3 turns into a sign-in by itself, so such tests
// have a second request to answer. Tests that need other settings or a fresh scene restart the
// game and repeat the start-up handshake.
class SignIn : public LoginSceneFixture {
 protected:
  // Leaves each test with the handshake done and an empty ban list; a test that needs other
  // start-up replies has to restart the game.
  void SetUp() override {
    LoginSceneFixture::SetUp();
    FinishStartUp();
  }
  bool Busy() { return Login().isRequesting; }
  bool BusyIndicatorShown() { return Login().LoadingUI->ActiveSelf(); }
  // Goes straight to the controller, past the sign-up panel's own checks, so a test can also send
  // an empty or malformed email.
  void Register(const std::string& user, const std::string& nick, const std::string& pass,
                const std::string& email) {
    Login().SinUp(user, nick, pass, email);
  }
};

TEST_F(SignIn, APlayerSignsInThroughThePanel) {
  int raised = 0;
  Login().OnLogin.AddListener([&raised] { ++raised; });
  SignInAsPlayer("alice", "pw1");
  const net::RecordedRequest* request = LastRequestTo("ke_Login");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Method, net::Method::Post);
  EXPECT_EQ(request->Url, "http://game.test/php/ke_Login.php");
  // A plain sign-in carries these two fields alone, with no hash and no token.
  EXPECT_EQ(request->Fields, (net::FormFields{{"name", "alice"}, {"password", "pw1"}}));
  EXPECT_TRUE(Busy());
  EXPECT_TRUE(BusyIndicatorShown());

  // A second press while the request is out sends nothing.
  ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  EXPECT_EQ(RequestsTo("ke_Login"), 1U);

  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  // The message appears with the reply, but the player counts as signed in only after the wait
  // that Settle lets pass.
  EXPECT_EQ(StatusLine(), "Sign In success!");
  Settle();
  ke_LoginPro& login = Login();
  EXPECT_TRUE(login.isLogin);
  EXPECT_EQ(raised, 1);
  ASSERT_TRUE(login.LocalUserInfo);
  EXPECT_EQ(login.LocalUserInfo->NickName, "Alice");
  // The address comes from the start-up handshake; the one in the record reply is a different one.
  EXPECT_EQ(login.LocalUserInfo->IP, ClientIp);
  ASSERT_NE(Store(), nullptr);
  EXPECT_EQ(Store()->LocalUser, login.LocalUserInfo) << "controller and store share one record";
  EXPECT_TRUE(Store()->isLogged());
  // The typed password is kept for later checks in the session, while the log must not contain it.
  EXPECT_EQ(Store()->CacheAccessToken(), "pw1");
  EXPECT_EQ(login.SignIn->SignedInUser, "alice");
  EXPECT_TRUE(IsShown(LoginScenePaths::SignedIn));
  EXPECT_EQ(login.LoginSuccessText->GetText(), "Welcome <b>Alice</b>");
  EXPECT_TRUE(IsShown(LoginScenePaths::ClanButton));
  // The reply's default status is 0; the test for staff covers 1 and 2, which do show this button.
  EXPECT_FALSE(IsShown(LoginScenePaths::AdminButton));
  EXPECT_FALSE(IsShown(LoginScenePaths::GuestButton));
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(BusyIndicatorShown());
  EXPECT_TRUE(Logged("Checkpoint 4: Login success"));
  EXPECT_FALSE(Logged("pw1"));
}

TEST_F(SignIn, TheSignInWaitsForTheClanInfo) {
  SignInAsPlayer("alice", "pw1");
  // The last argument puts the player in clan 7. With the default of -1, as in the other tests,
  // the sign-in completes without a clan request.
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice", 0, 42, 7)));
  ASSERT_NE(Await("ke_Clan"), nullptr);
  // Longer than the normal wait after a sign-in, so what still holds the player back can only be
  // the open clan request.
  Settle();
  EXPECT_FALSE(Login().isLogin) << "nothing goes on until the clan fetch has finished";
  EXPECT_FALSE(IsShown(LoginScenePaths::ClanButton));
  // Two clan requests follow one another: the first reply describes the clan, the second has a
  // line for player 42. The sign-in goes on after both.
  ASSERT_TRUE(Answer("ke_Clan", "success|7|Wolves|We hunt|1200|3|42"));
  ASSERT_TRUE(Answer("ke_Clan", "success\n42|alice|Alice|3|100\n"));
  Settle();
  EXPECT_TRUE(Login().isLogin);
  EXPECT_EQ(ke_ClanRecord::Of(*engine).Name, "Wolves");
  EXPECT_EQ(ke_ClanRecord::Of(*engine).Role, ClanRole::Leader);
  ASSERT_TRUE(Login().LocalUserInfo->Clan.has_value());
  EXPECT_EQ(Login().LocalUserInfo->Clan->ClanID, 7);
}

TEST_F(SignIn, EmptyFieldsAreRefusedByThePanel) {
  // Only the name is typed; the empty password is enough for the panel to refuse without a
  // request.
  ASSERT_TRUE(Type(LoginScenePaths::SignInUserName, "alice"));
  ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  EXPECT_EQ(RequestsTo("ke_Login"), 0U);
  EXPECT_EQ(StatusLine(), ke_SignInPanel::EmptyFieldsMessage);
}

TEST_F(SignIn, StaffSeeTheAdminButton) {
  for (int status : {1, 2}) {
    SCOPED_TRACE(status);
    // Each status needs a new process, because the round before it ends with a signed-in player.
    RestartGame();
    FinishStartUp();
    SignInAsPlayer("root", "pw1");
    ASSERT_TRUE(Answer("ke_Login", UserRecordReply("root", "Root", status)));
    Settle();
    EXPECT_TRUE(IsShown(LoginScenePaths::AdminButton));
  }
}

TEST_F(SignIn, AutomaticallyLoadSceneContinuesInsteadOfWelcoming) {
  // Set before the scene loads, so that it is in force for the whole run.
  RestartGame([](engine::Engine&) { ke_LoginProDataBase::Instance()->AutomaticallyLoadScene = true; });
  FinishStartUp();
  SignInAsPlayer("alice", "pw1");
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  // Just short of the one-second wait: an early scene change would fail the next check.
  Step(static_cast<int>(0.9F / Frame));
  EXPECT_EQ(engine->GetScenes().ActiveScene().BuildIndex, LoginSceneIndex) << "the scene changes after 1 s";
  // Allows up to 90 further steps for the remaining wait and the loading of the scene.
  ASSERT_TRUE(
      StepUntil([&] { return engine->GetScenes().ActiveScene().Name == Settings().OnLoginLoadLevel; }, 90));
  EXPECT_EQ(engine->GetScenes().ActiveScene().BuildIndex, MainMenuSceneIndex);
  EXPECT_NE(Store(), nullptr) << "the store survives the scene change";
}

TEST_F(SignIn, TheRememberToggleDecidesWhatIsRemembered) {
  Remember("earlier:value");
  SignInAsPlayer("alice", "pw1");
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  Settle();
  // Leaving the toggle off does not mean forgetting: a value that is already stored is neither
  // replaced nor cleared.
  EXPECT_EQ(Remembered(), "earlier:value") << "toggle off: nothing stored, the earlier value stays";

  RestartGame();
  FinishStartUp();
  ASSERT_TRUE(Click(LoginScenePaths::SignInRemember));
  SignInAsPlayer("alice", "pw1");
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  Settle();
  // Name and password are stored as one string, joined by a colon.
  EXPECT_EQ(Remembered(), "alice:pw1");
}

TEST_F(SignIn, RefusalsShowTheirMessages) {
  struct Case {
    std::string reply;
    std::string status;
  };
  // Besides the plain codes, the table covers a code with blanks around it, which is read as 2, a
  // number without a message of its own, and a reply that is no number and is shown as it came.
  // Code 3 is left to separate tests because what it does depends on the request before it.
  const Case cases[] = {
      {"1", "User with this name not exist"},
      {"2", "Password is incorrect!"},
      {" 2\n", "Password is incorrect!"},
      {"4", "Invalid email address please type a valid email."},
      {"5", "The email is already taken, please try new."},
      {"6", "Email can't be send."},
      {"7", "Your account is not active yet, verify your email to active."},
      {"8", "User not found, have you sign out?"},
      {"9", "User or email is not found, or they are not of the same account."},
      {"10", "Error code not define: 10"},
      {"<html>Service busy</html>", "Unknown error: <html>Service busy</html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    SignInAsPlayer("alice", "pw1");
    ASSERT_TRUE(Answer("ke_Login", c.reply));
    EXPECT_EQ(StatusLine(), c.status);
    // Every refusal must free the controller, or the next round's press of the button would send
    // nothing.
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(Login().isLogin);
    Settle(0.5F);
    // This code opens a panel of its own, so the test has to return to panel 0, where the next
    // round types.
    if (c.reply == "7") {
      EXPECT_TRUE(IsShown(LoginScenePaths::NotActive));
      Login().ChangePanel(0);
      Settle(0.5F);
    }
  }
}

TEST_F(SignIn, AnUnreadableRecordEndsTheSignInWithAMessage) {
  // Three ways to break a record: it ends after the fourth part, it has a letter where the kills
  // belong, or a word where the clan number belongs. Each begins with "success", so the fault
  // shows only when the fields are read.
  for (const std::string reply :
       {"success|alice|Alice|3", "success|alice|Alice|x|4|500|3600|0|42||1500|ip|-1|||",
        "success|alice|Alice|3|4|500|3600|0|42||1500|ip|clan|||"}) {
    SCOPED_TRACE(reply);
    SignInAsPlayer("alice", "pw1");
    ASSERT_TRUE(Answer("ke_Login", reply));
    Step(2);
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(BusyIndicatorShown());
    EXPECT_FALSE(Login().isLogin);
    // The wording is left open; what counts is that the player is told something.
    EXPECT_FALSE(StatusLine().empty());
    EXPECT_FALSE(Store()->isLogged());
  }
}

TEST_F(SignIn, ATransportErrorIsLoggedAndThePlayerCanTryAgain) {
  SignInAsPlayer("alice", "pw1");
  // Waits until the request is really out before it is made to fail.
  ASSERT_NE(Await("ke_Login"), nullptr);
  ASSERT_TRUE(Fail("ke_Login", net::TransportError::CannotResolve));
  Step();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Error: Cannot resolve destination host"));
  // The transport error goes to the log alone, without a message on the panel.
  EXPECT_EQ(StatusLine(), "");
  EXPECT_FALSE(Busy());
  // The fields still hold what was typed, so pressing the button again is enough for a second
  // request.
  ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  EXPECT_EQ(RequestsTo("ke_Login"), 2U);
}

TEST_F(SignIn, ABannedAccountSeesTheNoticeAndTheSceneStaysBusy) {
  // The fixture has already answered with an empty ban list, so a new process is needed to load
  // one with an entry.
  RestartGame();
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  // The entry names alice but carries another address than ClientIp. Start-up therefore passes,
  // and the ban is found only once the account is known.
  ASSERT_TRUE(Answer("ke_BanList", "result\nalice|cheating|198.51.100.9|Admin\n"));
  Step(3);
  EXPECT_FALSE(IsShown(LoginScenePaths::Banned)) << "the address is not banned";
  SignInAsPlayer("alice", "pw1");
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  Settle();
  EXPECT_TRUE(IsShown(LoginScenePaths::Banned));
  EXPECT_TRUE(Logged("Ban detected!"));
  EXPECT_FALSE(Login().isLogin);
  // The controller stays busy on purpose here: with the notice up, the sign-in button sends
  // nothing more.
  EXPECT_TRUE(Busy());
  // Checked before the store: nobody is signed in.
  EXPECT_FALSE(Store()->isLogged());
  EXPECT_EQ(Store()->CacheAccessToken(), "");
  EXPECT_EQ(Login().LocalUserInfo, nullptr);
  EXPECT_EQ(Remembered(), "") << "a banned account's session is not remembered";
}

TEST_F(SignIn, RegistrationSendsItsFormAndSignsIn) {
  Register("bob", "Bob", "pw123", "");
  const net::RecordedRequest* request = LastRequestTo("ke_RegisterWithEmail");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Url, "http://game.test/php/ke_RegisterWithEmail.php");
  // An empty email is sent as "none" and the counters start at zero. The coins are read from the
  // game data, so a changed starting amount does not break the test. The hash covers name,
  // password and secret, joined without separators.
  const net::FormFields expected = {
      {"name", "bob"},
      {"nick", "Bob"},
      {"password", "pw123"},
      {"kills", "0"},
      {"deaths", "0"},
      {"score", "0"},
      {"coins", std::to_string(ke_GameData::Of(*engine).StartingCoins)},
      {"email", "none"},
      {"multiemail", "0"},
      {"emailVerification", "0"},
      {"uIP", ClientIp},
      {"hash", crypto::Md5Hex(std::string("bob") + "pw123" + TestSecret)},
  };
  EXPECT_EQ(request->Fields, expected);
  EXPECT_FALSE(Logged("pw123"));

  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "success"));
  EXPECT_TRUE(Logged("Checkpoint 2: Register succes"));
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Fields, (net::FormFields{{"name", "bob"}, {"password", "pw123"}}));
  // The sign-in that took over is still out: the scene stays busy.
  EXPECT_TRUE(Busy());
  // Both another registration and a press of the sign-in button must be dropped, which the two
  // counts below confirm.
  Register("eve", "Eve", "pw999", "eve@example.com");
  ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  EXPECT_EQ(RequestsTo("ke_RegisterWithEmail"), 1U);
  EXPECT_EQ(RequestsTo("ke_Login"), 1U);

  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("bob", "Bob")));
  Settle();
  EXPECT_TRUE(Login().isLogin);
  EXPECT_FALSE(Busy());
}

// Code 3 after a registration is taken as a returning player, so the typed name and password are
// tried as a sign-in at once.
TEST_F(SignIn, RegisteringAnExistingNameSignsInWithTheTypedCredentials) {
  Register("bob", "Bob", "pw123", "bob@example.com");
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "3"));
  EXPECT_TRUE(Logged("3"));
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Fields, (net::FormFields{{"name", "bob"}, {"password", "pw123"}}));
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("bob", "Bob")));
  Settle();
  EXPECT_TRUE(Login().isLogin);
}

TEST_F(SignIn, ASignInAnsweredWithCodeThreeStopsThere) {
  // After a registration answered with 3, its sign-in is answered with 3 too.
  Register("bob", "Bob", "pw123", "");
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "3"));
  ASSERT_TRUE(Answer("ke_Login", "3"));
  Settle();
  // A count of one shows that code 3 does not start another sign-in when it answers a sign-in;
  // otherwise the same reply could go round without end.
  EXPECT_EQ(RequestsTo("ke_Login"), 1U);
  EXPECT_EQ(StatusLine(), "User with this name already exist");
  EXPECT_FALSE(Busy());

  // Typed over someone else's remembered session: that one stays.
  Remember("carol:secret1");
  SignInAsPlayer("bob", "pw123");
  ASSERT_TRUE(Answer("ke_Login", "3"));
  EXPECT_EQ(Remembered(), "carol:secret1");

  // A remembered session refused so is forgotten: the next start asks nothing.
  RestartGame();
  // Stored before the handshake ends, because start-up then signs in with it and no field is
  // typed.
  Remember("bob:pw123");
  FinishStartUp();
  ASSERT_TRUE(Answer("ke_Login", "3"));
  Settle();
  // The restart began a new count, so this one request is the automatic sign-in.
  EXPECT_EQ(RequestsTo("ke_Login"), 1U);
  EXPECT_EQ(StatusLine(), "User with this name already exist");
  // Unlike the typed sign-in above, a refused remembered session is cleared, so the next start
  // does not repeat the refusal.
  EXPECT_EQ(Remembered(), "");
  EXPECT_FALSE(Busy());
  EXPECT_FALSE(ke_VeynLoadingWindow::Instance()->isShowing());
}

TEST_F(SignIn, ARegistrationRefusalShowsItsMessage) {
  // The malformed address is sent as it is; here the server refuses it, and no sign-in follows.
  Register("bob", "Bob", "pw123", "not-an-address");
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "4"));
  EXPECT_EQ(StatusLine(), "Invalid email address please type a valid email.");
  EXPECT_FALSE(Busy());
  EXPECT_EQ(RequestsTo("ke_Login"), 0U);
}

TEST_F(SignIn, TheSignUpPanelRegisters) {
  // Panel 1 is the sign-up panel, and the half second lets it finish opening before anything is
  // typed.
  Login().ChangePanel(1);
  Settle(0.5F);
  ASSERT_TRUE(Type(LoginScenePaths::SignUpUserName, "carol"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpNickName, "Carol"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpPassword, "secret1"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpConfirmPassword, "secret1"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpEmail, "carol@example.com"));
  ASSERT_TRUE(Click(LoginScenePaths::SignUpButton));
  const net::RecordedRequest* request = LastRequestTo("ke_RegisterWithEmail");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Field("name"), "carol");
  EXPECT_EQ(request->Field("email"), "carol@example.com");
}

TEST_F(SignIn, TheSignUpPanelChecksWithTheAccountSettings) {
  ke_LoginProDataBase* settings = ke_LoginProDataBase::Instance();
  ASSERT_NE(settings, nullptr);
  // Changed while the scene is running. The password typed below has seven characters, so it is
  // one short of the new minimum.
  settings->MinPasswordLenght = 8;
  Login().ChangePanel(1);
  Settle(0.5F);
  ASSERT_TRUE(Type(LoginScenePaths::SignUpUserName, "xXSHITXx"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpNickName, "Carol"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpPassword, "secret1"));
  ASSERT_TRUE(Type(LoginScenePaths::SignUpConfirmPassword, "secret1"));
  ASSERT_TRUE(Click(LoginScenePaths::SignUpButton));
  // Name and password are both refused by the settings, and the name is reported first.
  EXPECT_EQ(StatusLine(), ke_SignUpPanel::FilteredNameMessage);
  // With the filter off the same input gets as far as the password check, so the panel reads the
  // settings at each press.
  settings->FilterUserNames = false;
  ASSERT_TRUE(Click(LoginScenePaths::SignUpButton));
  EXPECT_EQ(StatusLine(), "The password needs at least 8 characters.");
  EXPECT_EQ(RequestsTo("ke_RegisterWithEmail"), 0U);
}

TEST_F(SignIn, GuestPlayMarksTheStoreAndContinues) {
  ASSERT_TRUE(Click(LoginScenePaths::GuestButton));
  ASSERT_NE(Store(), nullptr);
  // The mark is set by the press itself, before the scene changes, and no sign-in request is
  // involved.
  EXPECT_TRUE(Store()->isGuest());
  ASSERT_TRUE(
      StepUntil([&] { return engine->GetScenes().ActiveScene().BuildIndex == MainMenuSceneIndex; }, 90));
  EXPECT_EQ(RequestsTo("ke_Login"), 0U);
}

}  // namespace
}  // namespace rask::testing
