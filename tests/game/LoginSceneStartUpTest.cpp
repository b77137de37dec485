// The start-up of the login scene as the player sees it: fade-in, the
// loading overlay, the init handshake, the version check, the ban list, the
// user-limit switching and a remembered sign-in.

#include <gtest/gtest.h>

#include <functional>

#include "account/LoginSceneFixture.h"
#include "account/ke_BanSystem.h"
#include "account/ke_VeynLoadingWindow.h"
#include "analytics/urlcall.h"

namespace rask::testing {
namespace {

// Drives the start-up by hand: the game sends its requests to a recording client, and a test
// decides when each one is answered or fails. That lets it stop between two stages and look at the
// overlay, the panels and the requests sent so far.
class LoginStartUp : public LoginSceneFixture {
 protected:
  std::string OverlayText() { return ke_VeynLoadingWindow::Instance()->middleText->GetText(); }
  bool OverlayShown() { return ke_VeynLoadingWindow::Instance()->isShowing(); }
  // 1 hides the scene completely, 0 leaves it clear.
  float Fade() { return Login().FadeAlpha->Alpha(); }
  engine::ui::Button& Guest() { return *Login().GuestButton; }
};

TEST_F(LoginStartUp, FadesInThenSendsTheInitGetAndTheBanList) {
  Step();
  EXPECT_GT(Fade(), 0.9F);
  float previous = Fade();
  bool fadeWentDown = true;
  // The fade has to arrive at 0 for this loop to end. A step that leaves the value unchanged also
  // counts against fadeWentDown, as the comparison is strict.
  while (Fade() > 0.0F) {
    // The user-limit request may go out at any time, so it is taken out of the count: with one of
    // those and nothing else, both sides are 1.
    EXPECT_EQ(http->Requests().size(), RequestsTo("custom_UserLimit"))
        << "no account script is asked while the scene fades in";
    Step();
    fadeWentDown = fadeWentDown && Fade() < previous;
    previous = Fade();
  }
  EXPECT_TRUE(fadeWentDown);
  // Counts from the start of the game, so it limits the whole fade and not just the steps of the
  // loop.
  EXPECT_LT(engine->GetTime().GameTime(), 1.2);

  Step();
  EXPECT_TRUE(OverlayShown());
  ASSERT_NE(Await("ke_Init"), nullptr);
  // Leaving the user-limit request aside, the init request must be the only one: the ban list
  // waits for its answer.
  ASSERT_EQ(http->Requests().size() - RequestsTo("custom_UserLimit"), 1U);
  const net::RecordedRequest& init = *LastRequestTo("ke_Init");
  EXPECT_EQ(init.Method, net::Method::Get);
  EXPECT_EQ(init.Url, "http://game.test/php/ke_Init.php");
  EXPECT_TRUE(init.Fields.empty());

  // The reply holds the client's address as the server sees it, a bar, and the current game
  // version.
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  EXPECT_EQ(OverlayText(), "Checking client status with server...");
  EXPECT_EQ(Login().CurrentIp(), ClientIp);
  const net::RecordedRequest* banList = LastRequestTo("ke_BanList");
  ASSERT_NE(banList, nullptr);
  EXPECT_EQ(banList->Url, "http://game.test/php/ke_BanList.php");
  EXPECT_EQ(banList->Fields, (net::FormFields{{"typ", "0"}}));

  ASSERT_TRUE(Answer("ke_BanList", "empty"));
  Step(2);
  EXPECT_TRUE(Logged("Don't have banned users."));
  EXPECT_FALSE(OverlayShown()) << "nothing remembered: the sign-in panel is left to the player";
  EXPECT_TRUE(IsShown(LoginScenePaths::SignIn));
  EXPECT_TRUE(IsShown(LoginScenePaths::GuestButton));
  EXPECT_TRUE(Guest().Interactable());
  EXPECT_EQ(RequestsTo("ke_Login"), 0U);
}

TEST_F(LoginStartUp, AnOutdatedClientStopsTheStartUp) {
  // The comparison is exact: a trailing space or another case is outdated too,
  // and a reply without a version part cannot prove the client current.
  struct Case {
    std::string reply;
    std::string serverVersion;
  };
  // Against the client's 1.0b these are a different number, a trailing space, a capital letter and
  // no version at all. In the last case the server's version is empty, so the expected warning
  // ends after the dash.
  for (const Case& c :
       {Case{std::string(ClientIp) + "|2.0", "2.0"}, Case{std::string(ClientIp) + "|" + "1.0 ", "1.0 "},
        Case{std::string(ClientIp) + "|" + "1.0B", "1.0B"}, Case{std::string(ClientIp), ""}}) {
    SCOPED_TRACE(c.reply);
    // The client's version is fixed here, so the near misses stay near misses when the game's real
    // version changes.
    RestartGame([](engine::Engine& e) { e.GetResources().AddJson("GameData", {{"GameVersion", "1.0b"}}); });
    ASSERT_TRUE(Answer("ke_Init", c.reply));
    EXPECT_TRUE(IsShown(LoginScenePaths::Outdated));
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Outdated version: 1.0b - " + c.serverVersion));
    // Leaves time for a start-up that wrongly went on to send its next request.
    Step(30);
    EXPECT_EQ(RequestsTo("ke_BanList"), 0U);
  }
}

TEST_F(LoginStartUp, AFailedHandshakeShowsWhyAndRetriesOnAPress) {
  struct Case {
    // A function and not a result, because the request it fails exists only after RestartGame has
    // run for that case.
    std::function<bool()> fail;
    std::string reason;
  };
  // One failure comes from the transport and one from an HTTP status; both have to lead to the
  // same panel, each with its own reason.
  const Case cases[] = {
      {[this] { return Fail("ke_Init", net::TransportError::CannotConnect); },
       "Cannot connect to destination host"},
      {[this] { return Answer("ke_Init", "<html>Maintenance</html>", 503); }, "503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    RestartGame();
    ASSERT_NE(Await("ke_Init"), nullptr);
    ASSERT_TRUE(c.fail());
    Step(29);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, c.reason));
    EXPECT_FALSE(OverlayShown()) << "the overlay gives way to the reason";
    ASSERT_TRUE(IsShown(LoginScenePaths::InitError));
    EXPECT_NE(TextAt(LoginScenePaths::InitErrorMessage).find(c.reason), std::string::npos)
        << TextAt(LoginScenePaths::InitErrorMessage);
    EXPECT_EQ(RequestsTo("ke_BanList"), 0U);

    ASSERT_TRUE(Click(LoginScenePaths::InitErrorRetry));
    EXPECT_FALSE(IsShown(LoginScenePaths::InitError));
    EXPECT_TRUE(OverlayShown());
    ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
    // The failed request and its retry. Both cases expect 2, so the count has to begin anew with
    // each RestartGame.
    EXPECT_EQ(RequestsTo("ke_Init"), 2U);
    EXPECT_EQ(OverlayText(), "Checking client status with server...");
    // After the retry the start-up has to run to its normal end, with nothing left over from the
    // failure.
    ASSERT_TRUE(Answer("ke_BanList", "empty"));
    Step(2);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(IsShown(LoginScenePaths::SignIn));
  }
}

TEST_F(LoginStartUp, ABannedAddressShowsTheNoticeAndSignsNobodyIn) {
  RestartGame([](engine::Engine&) {});
  Remember("alice:pw1");
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  // After the heading, each line holds name, reason, address and who banned. The first entry has
  // this client's address but another name than the remembered alice, so the address alone must
  // bring up the notice, with "cheating" and "Admin" taken from that line.
  const std::string list = std::string("result\n") + "mallory|cheating|" + ClientIp + "|Admin\n" +
                           "trent|spam|198.51.100.9|Moderator\n";
  ASSERT_TRUE(Answer("ke_BanList", list));
  Step(2);
  ASSERT_TRUE(IsShown(LoginScenePaths::Banned));
  EXPECT_EQ(Find(LoginScenePaths::Canvas)->Children().back(), Find(LoginScenePaths::Banned))
      << "the notice is drawn above everything else";
  EXPECT_EQ(Login().Ban->BannedText->GetText(),
            "You has been permanently <b>banned</b> from the game due cheating by Admin.");
  EXPECT_FALSE(Guest().Interactable());
  // The whole list is kept, not just the entry that matched.
  EXPECT_EQ(Login().Ban->BanList.size(), 2U);
  // No remembered sign-in underneath the notice.
  Step(30);
  EXPECT_EQ(RequestsTo("ke_Login"), 0U);
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(Store()->isLogged());
}

TEST_F(LoginStartUp, ARememberedBannedAccountNeverReachesTheStore) {
  RestartGame();
  Remember("alice:pw1");
  // This entry names alice but has an address other than the client's, so the address check passes
  // and the remembered sign-in is sent. The ban can only take effect when the reply to it arrives.
  FinishStartUp("result\nalice|cheating|198.51.100.9|Admin\n");
  // The server accepts the sign-in, so it is the client that has to refuse the account.
  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  // Gives a sign-in that wrongly succeeded time to reach the store before the checks below.
  Step(90);
  EXPECT_TRUE(IsShown(LoginScenePaths::Banned));
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(Store()->isLogged());
  // No user at all is fine too; the store just must not hold alice.
  EXPECT_NE(Store()->LocalUser ? Store()->LocalUser->LoginName : "", "alice");
  EXPECT_EQ(Store()->CacheAccessToken(), "");
  EXPECT_EQ(Login().LocalUserInfo, nullptr);
  EXPECT_FALSE(Login().isLogin);
  EXPECT_NE(Login().LogText->GetText(), "Sign In success!");
  EXPECT_FALSE(IsShown(LoginScenePaths::SignedIn));
}

TEST_F(LoginStartUp, BanEntriesForOtherAddressesMakeGuestPlayAvailable) {
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  // The second line has two fields in place of four; it must neither upset the parsing nor count
  // as a ban.
  ASSERT_TRUE(Answer("ke_BanList", "result\ntrent|spam|198.51.100.9|Moderator\nshort|line\n"));
  Step(2);
  EXPECT_FALSE(IsShown(LoginScenePaths::Banned));
  EXPECT_TRUE(Guest().Interactable());
  EXPECT_TRUE(IsShown(LoginScenePaths::GuestButton));
  // The user-limit switching belongs to the empty list only.
  EXPECT_FALSE(IsShown(LoginScenePaths::NewUserButton));
  EXPECT_TRUE(IsShown(LoginScenePaths::RegisterButton));
  EXPECT_TRUE(IsShown(LoginScenePaths::Banner));
}

TEST_F(LoginStartUp, ABanListFailureKeepsGuestPlayClosedAndGoesOn) {
  RestartGame();
  Remember("alice:pw1");
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  ASSERT_NE(Await("ke_BanList"), nullptr);
  ASSERT_TRUE(Fail("ke_BanList", net::TransportError::Timeout));
  Step(2);
  EXPECT_TRUE(Logged("Error: Request timeout"));
  // With no list the client cannot tell whether its address is banned, so guest play stays closed,
  // while the remembered sign-in below is still sent.
  EXPECT_FALSE(Guest().Interactable());
  EXPECT_NE(Await("ke_Login"), nullptr);
}

TEST_F(LoginStartUp, TheUserLimitFlagSwitchesTheSignInPanel) {
  for (const std::string flag : {"1", "0"}) {
    SCOPED_TRACE(flag);
    RestartGame();
    ASSERT_NE(Await("custom_UserLimit"), nullptr);
    EXPECT_EQ(LastRequestTo("custom_UserLimit")->Url, "http://game.test/php/custom_UserLimit.php")
        << "asked on the server of the account scripts";
    // The flag is answered before the ban list on purpose: the panel is switched when the empty
    // list arrives, by the flag known at that moment.
    ASSERT_TRUE(Answer("custom_UserLimit", flag));
    FinishStartUp("empty");
    EXPECT_TRUE(LoggedLine(flag)) << "the flag read when the ban list arrived";
    if (flag == "1") {
      EXPECT_TRUE(IsShown(LoginScenePaths::UserLimitHint));
      EXPECT_TRUE(IsShown(LoginScenePaths::RegisterButton));
    } else {
      EXPECT_FALSE(IsShown(LoginScenePaths::UserLimitHint));
      EXPECT_TRUE(IsShown(LoginScenePaths::NewUserButton));
      EXPECT_FALSE(IsShown(LoginScenePaths::RegisterButton));
      EXPECT_FALSE(IsShown(LoginScenePaths::Banner));
    }
  }
}

TEST_F(LoginStartUp, WithoutBanDetectionTheGuestButtonShowsButStaysClosed) {
  RestartGame([](engine::Engine&) { ke_LoginProDataBase::Instance()->DetectBan = false; });
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  Step(3);
  EXPECT_EQ(RequestsTo("ke_BanList"), 0U);
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(IsShown(LoginScenePaths::GuestButton));
  // Only a ban list that clears the address opens guest play, and here none is requested.
  EXPECT_FALSE(Guest().Interactable());

  // A remembered session signs in straight after the handshake.
  RestartGame([](engine::Engine&) { ke_LoginProDataBase::Instance()->DetectBan = false; });
  Remember("alice:pw1");
  ASSERT_TRUE(Answer("ke_Init", std::string(ClientIp) + "|" + GameVersion()));
  // No ban list stands in between, so the sign-in has to follow the init answer directly.
  EXPECT_NE(LastRequestTo("ke_Login"), nullptr);
  EXPECT_EQ(OverlayText(), "Authenticating previous session user...");
}

TEST_F(LoginStartUp, ARememberedSessionSignsInWithoutAsking) {
  RestartGame();
  // Only the first colon separates the two parts: the name is "alice" and the password
  // "pw:with:colons".
  Remember("alice:pw:with:colons");
  FinishStartUp();
  const net::RecordedRequest* login = LastRequestTo("ke_Login");
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->Url, "http://game.test/php/ke_Login.php");
  EXPECT_EQ(login->Fields, (net::FormFields{{"name", "alice"}, {"password", "pw:with:colons"}}));
  EXPECT_EQ(OverlayText(), "Authenticating previous session user...");
  EXPECT_TRUE(OverlayShown());

  ASSERT_TRUE(Answer("ke_Login", UserRecordReply("alice", "Alice")));
  Settle();
  EXPECT_FALSE(OverlayShown());
  EXPECT_TRUE(IsShown(LoginScenePaths::SignedIn));
  EXPECT_FALSE(engine->GetLog().Contains("pw:with:colons")) << "the password never reaches the log";
}

TEST_F(LoginStartUp, MalformedRememberedValuesAreDeleted) {
  // No colon, both parts empty, and a name with an empty password: none of them can be used to
  // sign in, so each is erased and the player gets the normal panel.
  for (const std::string value : {"alice-without-colon", ":", "alice:"}) {
    SCOPED_TRACE(value);
    RestartGame();
    Remember(value);
    FinishStartUp();
    EXPECT_EQ(Remembered(), "");
    EXPECT_EQ(RequestsTo("ke_Login"), 0U);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(IsShown(LoginScenePaths::SignIn));
  }
}

TEST_F(LoginStartUp, SceneChangesFadeOutFirstAndLoadAtOnceWhenOpaque) {
  FinishStartUp();
  // With the screen already covered there is nothing to fade, so a single step has to be enough to
  // change the scene.
  Login().FadeAlpha->SetAlpha(1.0F);
  Login().LoadAdminPanel();
  Step();
  EXPECT_EQ(engine->GetScenes().ActiveScene().Name, AdminPanelSceneName);

  RestartGame();
  FinishStartUp();
  ASSERT_EQ(Login().FadeAlpha->Alpha(), 0.0F);
  Login().LoadClanMenu();
  // Stops at about 0.4 seconds, shortly before the fade-out is due to end; the old scene must
  // still be active. The wait below then allows 30 more steps for the change.
  Step(static_cast<int>(0.4F / Frame));
  EXPECT_EQ(engine->GetScenes().ActiveScene().BuildIndex, LoginSceneIndex)
      << "the fade-out takes about half a second";
  ASSERT_TRUE(StepUntil([&] { return engine->GetScenes().ActiveScene().Name == ClanMenuSceneName; }, 30));
}

TEST_F(LoginStartUp, ReturningToTheLoginSceneKeepsTheOneStore) {
  FinishStartUp();
  // The address is kept to show that the reload leaves the same object in place and does not put
  // an equal one there.
  ke_DataBase* store = Store();
  ASSERT_NE(store, nullptr);
  // Creates a reset key on the client, so that there is something for the reload to forget.
  Login().RequestNewPassword("alice", "alice@example.com");
  ASSERT_FALSE(Login().GetKey().empty());
  ASSERT_TRUE(engine->GetScenes().LoadScene(LoginSceneIndex).IsOk());
  Step();
  EXPECT_EQ(Store(), store);
  EXPECT_EQ(engine->FindObjectsOfType<ke_DataBase>(true).size(), 1U);
  EXPECT_EQ(Login().GetKey(), "") << "a new load of the scene forgets the reset key";
}

TEST_F(LoginStartUp, FullLogsAddTheRawReplies) {
  RestartGame([](engine::Engine&) { ke_LoginProDataBase::Instance()->FullLogs = true; });
  FinishStartUp();
  EXPECT_TRUE(LoggedLine("IP Result: " + std::string(ClientIp) + "|" + GameVersion()));
  Login().SinUp("bob", "Bob", "pw123", "");
  // This reply makes the client send a sign-in by itself, which is why ke_Login can be answered
  // next without another call.
  ASSERT_TRUE(Answer("ke_RegisterWithEmail", "3"));
  EXPECT_TRUE(LoggedLine("Register Result: 3"));
  ASSERT_TRUE(Answer("ke_Login", "2"));
  EXPECT_TRUE(LoggedLine("Login Result: 2"));
  // Raw replies are logged, but the password typed for the registration must stay out even with
  // full logs on.
  EXPECT_FALSE(Logged("pw123"));
}

}  // namespace
}  // namespace rask::testing
