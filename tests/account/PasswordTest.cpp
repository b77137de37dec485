// Password recovery in two steps, password change and sign-out.

#include <gtest/gtest.h>

#include "account/LoginSceneFixture.h"
#include "platform/crypto/Crypto.h"
#include "platform/framework/panels/ke_ResetPasswordPanel.h"
#include "protocol/RequestHash.h"

namespace rask::testing {
namespace {

// Checks password recovery, password change and sign-out through the login scene's panels and its
// controller. Each test begins after the start-up handshake with nobody signed in, and the
// fixture's helpers bring it to a signed-in player, an open panel or a sent reset request. A test
// then answers the recorded request and calls Settle before it looks at panels, because they
// change only after a transition. Where the remember behaviour matters from the start, the game is
// restarted with it set before the scene loads.
class Passwords : public LoginSceneFixture {
 protected:
  // The base class opens the scene first; only then is there a handshake to answer.
  void SetUp() override {
    LoginSceneFixture::SetUp();
    FinishStartUp();
  }
  void SignedIn(const std::string& user = "alice", const std::string& pass = "pw1") {
    SignInAsPlayer(user, pass);
    ASSERT_TRUE(Answer("ke_Login", UserRecordReply(user, "Alice")));
    // The default 1.5 seconds covers the sign-in's one-second wait; a panel change alone gets by
    // with 0.5.
    Settle();
    ASSERT_TRUE(Login().isLogin);
  }
  void OpenPanel(int index) {
    Login().ChangePanel(index);
    Settle(0.5F);
  }
  // Step 1 through the panel; returns the key the request carried.
  std::string RequestKey(const std::string& user, const std::string& email) {
    OpenPanel(6);
    // EXPECT is used because the fatal ASSERT macros work only in functions that return nothing.
    EXPECT_TRUE(Type(LoginScenePaths::ResetUserName, user));
    EXPECT_TRUE(Type(LoginScenePaths::ResetEmail, email));
    EXPECT_TRUE(Click(LoginScenePaths::ResetRequestButton));
    const net::RecordedRequest* request = LastRequestTo("ke_ResetPassword");
    // A missing request or field gives an empty string, which IsResetKey refuses.
    return request != nullptr ? request->Field("key").value_or("") : "";
  }
};

// Accepts "LS-" followed by eight characters of the key alphabet, eleven in all.
bool IsResetKey(const std::string& key) {
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (key.size() != 11 || key.rfind("LS-", 0) != 0) return false;
  for (char c : key.substr(3)) {
    if (protocol::KeyAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

TEST_F(Passwords, AResetKeyRequestSendsAFreshKeyEachTime) {
  const std::string first = RequestKey("alice", "alice@example.com");
  const net::RecordedRequest& request = *LastRequestTo("ke_ResetPassword");
  EXPECT_EQ(request.Url, "http://game.test/php/ke_ResetPassword.php");
  // Step 1 is hashed over the email; step 2, tested below, is hashed over the user name.
  EXPECT_EQ(request.Fields,
            (net::FormFields{{"name", "alice"},
                             {"email", "alice@example.com"},
                             {"key", first},
                             {"step", "1"},
                             {"hash", crypto::Md5Hex(std::string("alice@example.com") + TestSecret)}}));
  EXPECT_TRUE(IsResetKey(first)) << first;
  EXPECT_EQ(Login().GetKey(), first);
  // The controller stays busy until the reply, and only a success moves the player on to the panel
  // for the key.
  EXPECT_TRUE(Login().isRequesting);

  ASSERT_TRUE(Answer("ke_ResetPassword", "success"));
  EXPECT_EQ(StatusLine(), "An email with your reset key has ben send to your email-address");
  EXPECT_FALSE(Login().isRequesting);
  Settle(0.5F);
  EXPECT_TRUE(IsShown(LoginScenePaths::ResetKey));

  // Goes back to the request panel and asks again for the same account, so only a newly made key
  // can differ from the first.
  const std::string second = RequestKey("alice", "alice@example.com");
  EXPECT_TRUE(IsResetKey(second));
  EXPECT_NE(second, first);
  EXPECT_EQ(Login().GetKey(), second);
}

TEST_F(Passwords, StepTwoSendsTheKeyThePlayerTyped) {
  RequestKey("alice", "alice@example.com");
  ASSERT_TRUE(Answer("ke_ResetPassword", "success"));
  Settle(0.5F);
  // The server mailed a key of its own: the typed one goes out, whatever the client sent in step 1.
  ASSERT_TRUE(Type(LoginScenePaths::ResetKeyInput, "LS-Mailed42"));
  ASSERT_TRUE(Type(LoginScenePaths::ResetNewPassword, "newpass1"));
  ASSERT_TRUE(Type(LoginScenePaths::ResetConfirmPassword, "newpass1"));
  ASSERT_TRUE(Click(LoginScenePaths::ResetButton));
  const net::RecordedRequest& request = *LastRequestTo("ke_ResetPassword");
  // The player does not type the name again in this step: the panel has kept it from step 1.
  EXPECT_EQ(request.Fields, (net::FormFields{{"name", "alice"},
                                             {"password", "newpass1"},
                                             {"key", "LS-Mailed42"},
                                             {"step", "2"},
                                             {"hash", crypto::Md5Hex(std::string("alice") + TestSecret)}}));
  ASSERT_TRUE(Answer("ke_ResetPassword", "success"));
  EXPECT_EQ(StatusLine(), "your password has been reset successfully,you can sign in now.");
  Settle(0.5F);
  EXPECT_TRUE(IsShown(LoginScenePaths::SignIn));
  EXPECT_FALSE(Logged("newpass1"));
}

TEST_F(Passwords, TheResetPanelRefusesWhatCannotWork) {
  RequestKey("alice", "alice@example.com");
  ASSERT_TRUE(Answer("ke_ResetPassword", "success"));
  Settle(0.5F);
  auto* panel = Login().GetComponentInChildren<ke_ResetPasswordPanel>(true);
  ASSERT_NE(panel, nullptr);
  // Counted after step 1, so the comparison at the end proves that none of the refused attempts
  // reached the server.
  const std::size_t sent = RequestsTo("ke_ResetPassword");

  // Calls the panel directly with one thing wrong at a time: no key, then two different passwords,
  // then a forgotten user name.
  EXPECT_FALSE(panel->Reset("", "newpass1", "newpass1"));
  EXPECT_EQ(StatusLine(), "Wrong Reset Key.");
  EXPECT_FALSE(panel->Reset("LS-Mailed42", "newpass1", "newpass2"));
  EXPECT_EQ(StatusLine(), ke_ResetPasswordPanel::PasswordsDifferMessage);
  // Without the name from step 1 the second step cannot be sent, so the panel leads back to the
  // request.
  panel->ForgetUserName();
  EXPECT_FALSE(panel->Reset("LS-Mailed42", "newpass1", "newpass1"));
  EXPECT_EQ(StatusLine(), "Has logged out, please try again");
  Settle(0.5F);
  EXPECT_TRUE(IsShown(LoginScenePaths::ResetRequest));
  EXPECT_EQ(RequestsTo("ke_ResetPassword"), sent);
}

TEST_F(Passwords, RefusalsAndFailuresOfTheResetSteps) {
  RequestKey("alice", "wrong@example.com");
  ASSERT_TRUE(Answer("ke_ResetPassword", "9"));
  EXPECT_EQ(StatusLine(), "User or email is not found, or they are not of the same account.");
  RequestKey("alice", "alice@example.com");
  // After a registration this code starts a sign-in; a reset has no credentials to sign in with,
  // so only the message is shown.
  ASSERT_TRUE(Answer("ke_ResetPassword", "3"));
  EXPECT_EQ(StatusLine(), "User with this name already exist");
  EXPECT_EQ(RequestsTo("ke_Login"), 0U) << "password flows pass no credentials";
  RequestKey("alice", "alice@example.com");
  // A failed HTTP status goes to the log and leaves the status line empty, and the controller is
  // free for another try.
  ASSERT_TRUE(Answer("ke_ResetPassword", "oops", 500));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Error: HTTP/1.1 500"));
  EXPECT_EQ(StatusLine(), "");
  EXPECT_FALSE(Login().isRequesting);
}

TEST_F(Passwords, ChangingThePasswordNeedsASignedInPlayer) {
  Login().ChangePassword("pw1", "pw2");
  EXPECT_EQ(StatusLine(), "Need login to request a password change.");
  EXPECT_EQ(RequestsTo("ke_ChangePassword"), 0U);

  SignedIn();
  // Signing out empties the user record but does not remove it, so the presence of a record cannot
  // serve as the sign that someone is signed in.
  Login().SignOut();
  Login().ChangePassword("pw1", "pw2");
  EXPECT_EQ(StatusLine(), "Need login to request a password change.");
  EXPECT_EQ(RequestsTo("ke_ChangePassword"), 0U) << "a signed-out player's old account is not changed";
}

TEST_F(Passwords, APasswordChangeCarriesTheNewPasswordIntoTheCacheAndTheRememberedSession) {
  // Pressed before signing in, because the session is stored as part of the sign-in.
  ASSERT_TRUE(Click(LoginScenePaths::SignInRemember));
  SignedIn("alice", "pw1");
  ASSERT_EQ(Remembered(), "alice:pw1");
  ASSERT_TRUE(Click(LoginScenePaths::ChangePasswordButton));
  Settle(0.5F);
  ASSERT_TRUE(IsShown(LoginScenePaths::ChangePassword));
  ASSERT_TRUE(Type(LoginScenePaths::ChangeCurrent, "pw1"));
  ASSERT_TRUE(Type(LoginScenePaths::ChangeNew, "pw2"));
  ASSERT_TRUE(Type(LoginScenePaths::ChangeConfirm, "pw2"));
  ASSERT_TRUE(Click(LoginScenePaths::ChangeButton));
  const net::RecordedRequest* request = LastRequestTo("ke_ChangePassword");
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Url, "http://game.test/php/ke_ChangePassword.php");
  // The account is named by its id, 42 in the default record reply, and the hash is taken over
  // that id instead of the user name.
  EXPECT_EQ(request->Fields, (net::FormFields{{"id", "42"},
                                              {"password", "pw1"},
                                              {"newpassword", "pw2"},
                                              {"hash", crypto::Md5Hex(std::string("42") + TestSecret)}}));
  ASSERT_TRUE(Answer("ke_ChangePassword", "success"));
  EXPECT_EQ(StatusLine(), "your password has been changed successfully.");
  Settle(0.5F);
  EXPECT_TRUE(IsShown(LoginScenePaths::SignedIn));
  // Otherwise the profile would refuse the new password and the next start
  // would sign in with the old one.
  EXPECT_EQ(Store()->CacheAccessToken(), "pw2");
  EXPECT_EQ(Remembered(), "alice:pw2");
  EXPECT_FALSE(Logged("pw2"));
}

TEST_F(Passwords, SignOutForgetsTheRememberedCredentialsWhateverIsRemembered) {
  for (RememberMeBehave behave : {RememberMeBehave::RememberSession, RememberMeBehave::RememberUserName,
                                  RememberMeBehave::NoRemember}) {
    SCOPED_TRACE(static_cast<int>(behave));
    RestartGame([behave](engine::Engine&) { ke_LoginProDataBase::Instance()->rememberMeBehave = behave; });
    FinishStartUp();
    int loggedOut = 0;
    // Added after the restart, since the new process has a controller of its own.
    Login().OnLogOut.AddListener([&loggedOut] { ++loggedOut; });
    SignedIn();
    // Written by hand because SignedIn leaves the remember toggle off and so stores nothing. Even
    // under NoRemember a value is put there, to show that sign-out clears it regardless.
    Remember(behave == RememberMeBehave::RememberUserName ? "alice" : "alice:pw1");
    ASSERT_TRUE(Click(LoginScenePaths::SignOutButton));
    Settle(0.5F);
    EXPECT_EQ(Remembered(), "");
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(Store()->isLogged());
    // The record stays but its login name is emptied, so code that holds the store still finds an
    // object.
    ASSERT_TRUE(Store()->LocalUser);
    EXPECT_EQ(Store()->LocalUser->LoginName, "");
    EXPECT_EQ(Store()->CacheAccessToken(), "");
    EXPECT_TRUE(IsShown(LoginScenePaths::SignIn));
    EXPECT_FALSE(Login().AdminPanelButon->ActiveSelf());
    EXPECT_EQ(Find(LoginScenePaths::SignInUserName)->GetComponent<engine::ui::InputField>()->GetText(), "");
    // Signing out is purely local; the server is not told.
    EXPECT_EQ(RequestsTo("ke_Logout"), 0U);
  }
}

TEST_F(Passwords, RememberedUserNamesFillTheSignInPanel) {
  RestartGame([](engine::Engine&) {
    ke_LoginProDataBase::Instance()->rememberMeBehave = RememberMeBehave::RememberUserName;
    // Stored before the scene loads, so that start-up finds it.
    ke_LoginProDataBase::Instance()->SetRememberCredentials("alice");
  });
  FinishStartUp();
  EXPECT_EQ(RequestsTo("ke_Login"), 0U) << "a user name alone signs nobody in";
  EXPECT_EQ(Find(LoginScenePaths::SignInUserName)->GetComponent<engine::ui::InputField>()->GetText(),
            "alice");
  EXPECT_TRUE(Login().SignIn->RememberMe());

  // Cleared so that the value checked at the end can come only from this sign-in.
  Remember("");
  ASSERT_TRUE(Type(LoginScenePaths::SignInUserName, "bob"));
  ASSERT_TRUE(Type(LoginScenePaths::SignInPassword, "pw1"));
  ASSERT_TRUE(Click(LoginScenePaths::SignInButton));
  // Typing adds to what the field holds: "bob" after the filled-in "alice" makes "alicebob".
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alicebob", "Alice")));
  Settle();
  EXPECT_EQ(Remembered(), "alicebob") << "the name as the player typed it";
}

}  // namespace
}  // namespace rask::testing
