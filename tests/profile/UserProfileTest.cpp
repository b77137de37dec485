/*
 * Checks ke_UserProfile, the window in which a signed-in player sees their record, changes nick or
 * password, and signs out. The fixture wires a window from plain objects, fills its input fields
 * and calls its methods directly, then looks at the labels, the panels, the store's cached
 * password and the requests held by the fake HTTP side. A request stays open until the test
 * answers it, so each test decides when and how the server replies. Tests that look at filled
 * labels change the user record first and then call Step, because the window reads the record when
 * it starts.
 */
#include <gtest/gtest.h>

#include "backend/ke_ClanRecord.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "platform/framework/lobby/ke_RankingWindow.h"
#include "profile/ProfileFixture.h"
#include "profile/ke_UserProfile.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

// The counter is a function-local static, so its value outlives a single test. A test that reads
// it has to set it back to 0 first.
int& ChangeEvents() {
  static int count = 0;
  return count;
}
// A free function rather than a lambda, so that the same pointer can be given to Add and later to
// Remove.
void CountChangeEvent(const std::shared_ptr<LoginUserInfo>& /*info*/) { ++ChangeEvents(); }

class UserProfileTest : public ProfileTest {
 protected:
  // The settings go on to ProfileTest, which merges them over its own defaults before the engine
  // is built. A derived fixture can therefore change a login setting in time for the window to see
  // it.
  explicit UserProfileTest(nlohmann::json settings = nlohmann::json::object())
      : ProfileTest(std::move(settings)) {
    // The batch stays alive until the end of the constructor, so it spans both the AddComponent
    // call and the assignments of the labels, panels and inputs the window works on.
    engine::Engine::BuildBatch batch(*engine);
    engine::GameObject& root = Child("Profile");
    profile = &root.AddComponent<ke_UserProfile>();
    profile->NameText = &Label("Name");
    profile->ProfileNameText = &Label("ProfileName");
    profile->ScoreText = &Label("Score");
    profile->KillsText = &Label("Kills");
    profile->DeathsText = &Label("Deaths");
    profile->PlayTimeText = &Label("PlayTime");
    profile->CoinsText = &Label("Coins");
    // The clan label hangs under its own parent object, because the window hides the label by
    // switching that parent off. A label placed directly on the canvas would take the whole canvas
    // with it.
    clanGroup = &Child("Clan");
    profile->ClanText = &Label("ClanName", clanGroup);
    profile->LogText = &Label("Log");
    // The four panels begin inactive, so a panel found active later in a test was opened by the
    // window or by the test itself.
    profile->ProfileWindow = &Child("ProfileWindow", nullptr, false);
    profile->SettingsWindow = &Child("Settings", nullptr, false);
    profile->ChangeNameWindow = &Child("ChangeName", nullptr, false);
    profile->SuccessWindow = &Child("Success", nullptr, false);
    profile->ChangeNameButton = &Child("ChangeNameButton");
    profile->CurrentPassNick = &Input("CurrentPassNick");
    profile->NewNickInput = &Input("NewNick");
    profile->CurrentPassInput = &Input("CurrentPass");
    profile->NewPassInput = &Input("NewPass");
    profile->RePassInput = &Input("RePass");
  }

  // Fills both fields before calling ChangeName, which reads them at once. No Step is needed:
  // refusals show up in LogText and accepted input shows up as a request by the time the call
  // returns.
  void NickForm(const std::string& current, const std::string& nick) {
    profile->CurrentPassNick->SetText(current);
    profile->NewNickInput->SetText(nick);
    profile->ChangeName();
  }
  // Same pattern as NickForm, with the three password fields. Each call overwrites the fields, so
  // nothing typed in an earlier round carries over.
  void PasswordForm(const std::string& current, const std::string& next, const std::string& repeat) {
    profile->CurrentPassInput->SetText(current);
    profile->NewPassInput->SetText(next);
    profile->RePassInput->SetText(repeat);
    profile->ChangePass();
  }
  std::string Shown() const { return profile->LogText->GetText(); }

  ke_UserProfile* profile = nullptr;
  engine::GameObject* clanGroup = nullptr;
};

TEST_F(UserProfileTest, StartFillsTheWindowFromTheRecord) {
  user->Score = 1200;
  user->Kills = 30;
  user->Deaths = 12;
  user->Coins = 750;
  // 3700 seconds are one hour (3600) and 100 seconds over, which is one full minute. The remaining
  // 40 seconds are dropped, hence "01h:01m" below.
  user->PlayTime = 3700;
  Step();
  EXPECT_EQ(profile->ProfileNameText->GetText(), "Alice");
  EXPECT_EQ(profile->NameText->GetText(), "Alice");
  EXPECT_EQ(profile->ScoreText->GetText(), "1200");
  EXPECT_EQ(profile->KillsText->GetText(), "30");
  EXPECT_EQ(profile->DeathsText->GetText(), "12");
  EXPECT_EQ(profile->CoinsText->GetText(), "750");
  EXPECT_EQ(profile->PlayTimeText->GetText(), "01h:01m");
  EXPECT_FALSE(clanGroup->ActiveSelf()) << "no clan part: the clan label's parent is hidden";
  EXPECT_TRUE(profile->ChangeNameButton->ActiveSelf());
  EXPECT_EQ(ke_UserProfile::Instance(), profile);
}

TEST_F(UserProfileTest, AClanMemberSeesTheClanName) {
  // The clan part on the user decides whether the clan group is shown, while the name comes from
  // the engine's clan record. Both have to be set before the Step in which the window fills its
  // labels.
  user->Clan = UserClanRecord{12, {}};
  ke_ClanRecord::Of(*engine).Name = "Wolves";
  Step();
  EXPECT_TRUE(clanGroup->ActiveSelf());
  EXPECT_EQ(profile->ClanText->GetText(), "Wolves");
}

TEST_F(UserProfileTest, RefreshesFollowTheWindowBeingEnabled) {
  Step();
  // Each stage uses a new coin value (10, 20, 30), so a label left over from the stage before
  // cannot pass for a refresh.
  user->Coins = 10;
  store->FireUpdateData();
  EXPECT_EQ(profile->CoinsText->GetText(), "10");

  // A disabled window must ignore store updates: the record now says 20 but the label keeps 10.
  profile->SetEnabled(false);
  user->Coins = 20;
  store->FireUpdateData();
  EXPECT_EQ(profile->CoinsText->GetText(), "10");

  profile->SetEnabled(true);
  user->Coins = 30;
  store->FireUpdateData();
  EXPECT_EQ(profile->CoinsText->GetText(), "30");
}

TEST_F(UserProfileTest, TheProfileAndSettingsPanelsToggle) {
  profile->OnProfile();
  EXPECT_TRUE(profile->isOpen);
  EXPECT_TRUE(profile->ProfileWindow->ActiveSelf());
  profile->OnSettings();
  // Opened by hand here, so that the next press of OnProfile has three open panels to close.
  profile->ChangeNameWindow->SetActive(true);
  EXPECT_TRUE(profile->SettingsWindow->ActiveSelf());

  profile->OnProfile();
  EXPECT_FALSE(profile->ProfileWindow->ActiveSelf());
  EXPECT_FALSE(profile->SettingsWindow->ActiveSelf());
  EXPECT_FALSE(profile->ChangeNameWindow->ActiveSelf());
  EXPECT_FALSE(profile->isSettingOpen) << "closed with the profile";

  // Opened again, one press opens the settings, the next closes them.
  profile->OnProfile();
  // This press opens the settings only because closing the profile also reset isSettingOpen. Had
  // the flag stayed true, the first press would have counted as a close.
  profile->OnSettings();
  EXPECT_TRUE(profile->SettingsWindow->ActiveSelf());
  profile->OnSettings();
  EXPECT_FALSE(profile->SettingsWindow->ActiveSelf());
  EXPECT_FALSE(profile->isSettingOpen);
}

TEST_F(UserProfileTest, NickChecksRunInOrderAndTheFirstFailureEndsIt) {
  struct Case {
    const char* current;
    const char* nick;
    const char* message;
  };
  // The first case breaks two rules at once, a wrong password and an empty nick, and the password
  // message has to win. The accented nick shows that length is counted in letters: by bytes it
  // would be four long and pass the limit of three.
  const Case cases[] = {
      {"wrong", "", "Password doesn't match!"},
      {"", "Bobby", "Password doesn't match!"},
      {SignInPassword, "", "Empty nick name"},
      {SignInPassword, "ab", "Nick name should have 3 or more characters"},
      {SignInPassword, "\xC3\xA9\xC3\xA9",
       "Nick name should have 3 or more characters"},  // two letters, four bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nick);
    NickForm(c.current, c.nick);
    EXPECT_EQ(Shown(), c.message);
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Password doesn't match!"));
  // A refused form must not reach the server, so five failed rounds leave no request behind.
  EXPECT_TRUE(http->Requests().empty());

  // Three letters are exactly the minimum. The request names the player by login name, and the
  // hash is taken over that login name too, not over the new nick.
  NickForm(SignInPassword, "abc");
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Url, std::string(TestHostPath) + "ke_DataBase.php");
  EXPECT_EQ(http->Requests().back().Fields,
            Fields({{"name", "alice"}, {"nick", "abc"}, {"typ", "4"}, {"hash", Hash("alice")}}));
  // The first request has not been answered yet, so a second valid form sends nothing and the
  // count stays at 1.
  NickForm(SignInPassword, "abcd");
  EXPECT_EQ(http->Requests().size(), 1U) << "one nick change at a time";
}

TEST_F(UserProfileTest, AConfirmedNickChangeRenamesWithoutAChangeEvent) {
  Step();
  // The counter is attached after the Step, so updates fired while the window starts are not
  // counted.
  ke_DataBase::OnUpdateData(*engine).Add(&CountChangeEvent);
  ChangeEvents() = 0;
  NickForm(SignInPassword, "Ally");
  // The reply has to be "successcn" for the nick change to take effect. The new nick then goes
  // into the shared user record and both name labels without the store's update event firing.
  Answer(http->Last(), "successcn");
  EXPECT_EQ(ChangeEvents(), 0);
  ke_DataBase::OnUpdateData(*engine).Remove(&CountChangeEvent);
  EXPECT_EQ(user->NickName, "Ally");
  EXPECT_EQ(profile->ProfileNameText->GetText(), "Ally");
  EXPECT_EQ(profile->NameText->GetText(), "Ally");
  EXPECT_TRUE(profile->SuccessWindow->ActiveSelf());
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Change nick name!"));

  // Hidden again by hand, so that the later check can tell whether a refused change opens it. That
  // the second form goes out at all shows the first answer ended the wait.
  profile->SuccessWindow->SetActive(false);
  NickForm(SignInPassword, "Other");
  Answer(http->Last(), "nick taken");
  EXPECT_EQ(user->NickName, "Ally");
  EXPECT_FALSE(profile->SuccessWindow->ActiveSelf());
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "nick taken"));
  EXPECT_EQ(Shown(), "") << "refusals are only logged";
}

TEST_F(UserProfileTest, PasswordChecksRunInOrder) {
  struct Case {
    const char* current;
    const char* next;
    const char* repeat;
    const char* message;
  };
  // One case per rule. The first also has a repeat that differs, so it proves that the current
  // password is checked before the new pair. "abcd" matches its repeat but is one character short
  // of the five needed.
  const Case cases[] = {
      {"wrong", "abcde", "xyz", "Password doesn't match!"},
      {SignInPassword, "abcde", "abcdf", "New password doesn't match!"},
      {SignInPassword, "abcd", "abcd", "Password should have 5 or more character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PasswordForm(c.current, c.next, c.repeat);
    EXPECT_EQ(Shown(), c.message);
    EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, c.message));
  }
  EXPECT_TRUE(http->Requests().empty());

  PasswordForm(SignInPassword, "abcde", "abcde");
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Url, std::string(TestHostPath) + "ke_ChangePassword.php");
  // Unlike the nick change, this request identifies the player by number: the ID 42 is sent as
  // text and the hash is taken over "42".
  EXPECT_EQ(
      http->Requests().back().Fields,
      Fields({{"id", "42"}, {"password", SignInPassword}, {"newpassword", "abcde"}, {"hash", Hash("42")}}));
}

TEST_F(UserProfileTest, AfterAPasswordChangeTheNewOneConfirmsThePlayer) {
  ke_LoginProDataBase& settings = *ke_LoginProDataBase::Instance();
  // Remembered credentials have the form login name, colon, password. Storing the old pair first
  // gives the change something to rewrite.
  settings.SetRememberCredentials(std::string("alice:") + SignInPassword);
  PasswordForm(SignInPassword, "brand-new", "brand-new");
  Answer(http->Last(), "success");
  EXPECT_EQ(store->CacheAccessToken(), "brand-new");
  EXPECT_EQ(settings.RememberCredentials(), "alice:brand-new") << "the next start signs in with the new one";
  EXPECT_TRUE(profile->SuccessWindow->ActiveSelf());
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "Change password!"));

  // The nick form checks against the store's cached password, so it serves as the probe: the old
  // password is refused and the new one lets the request through.
  NickForm(SignInPassword, "Ally");
  EXPECT_EQ(Shown(), "Password doesn't match!");
  NickForm("brand-new", "Ally");
  EXPECT_EQ(http->Requests().back().Field("nick"), "Ally");
  // Neither password may turn up in a log line. The loop comes last so that it covers the password
  // change and both nick attempts.
  for (const auto& line : engine->GetLog().Lines()) {
    EXPECT_EQ(line.Text.find("brand-new"), std::string::npos) << line.Text;
    EXPECT_EQ(line.Text.find(SignInPassword), std::string::npos) << line.Text;
  }
}

TEST_F(UserProfileTest, AFailedOrRefusedPasswordChangeShowsWhyAndKeepsThePassword) {
  struct Case {
    std::string body;
    long status;
    std::string shown;
  };
  // The status is judged before the body, so "success" with status 500 is still a failure. With
  // status 200, numbers with a known meaning get their own text, other numbers such as 12 are
  // named as undefined codes, and text that is no number is shown as it came.
  const Case cases[] = {
      {"success", 500, "HTTP/1.1 500 Internal Server Error"},
      {"2", 200, "Password is incorrect!"},
      {"8", 200, "User not found, have you sign out?"},
      {"12", 200, "Error code not define: 12"},
      {"locked", 200, "Unknown error: locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Cleared so that the message checked below must come from this round.
    profile->LogText->SetText({});
    PasswordForm(SignInPassword, "brand-new", "brand-new");
    Answer(http->Last(), c.body, c.status);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(store->CacheAccessToken(), SignInPassword);
    EXPECT_FALSE(profile->SuccessWindow->ActiveSelf());
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "Error: HTTP/1.1 500"));
}

TEST_F(UserProfileTest, MessagesClearAfterFiveSecondsEachOnItsOwnTimer) {
  // Time runs from here: "first" at 0 s, "second" at 3 s. Setting a message does not cancel the
  // timer already running, so the one due at 5 s wipes "second" after about two seconds.
  profile->SetLog("first");
  StepSeconds(3.0);
  profile->SetLog("second");
  EXPECT_TRUE(profile->IsInvoking(ke_UserProfile::CleanLogTimer));
  StepSeconds(2.05);
  EXPECT_EQ(Shown(), "") << "the first message's timer clears the second one early";
  StepSeconds(3.0);  // the second message's own timer runs out too
  // Set at about 8.1 s, once both earlier timers have run out, so this message gets its full five
  // seconds: still there after 4.9, gone after 5.1.
  profile->SetLog("third");
  StepSeconds(4.9);
  EXPECT_EQ(Shown(), "third");
  StepSeconds(0.2);
  EXPECT_EQ(Shown(), "");
}

TEST_F(UserProfileTest, SignOutSignsTheStoreOutAndReturnsToTheLoginScene) {
  engine::GameObject& lobbyObject = Child("Lobby");
  auto& lobby = lobbyObject.AddComponent<ke_Lobby>();
  lobby.PlayerSource = [] { return LobbyPlayer{true, false, "", 0}; };
  Step();
  // Asserted so that the disconnect checked after the sign-out is a real change and not the state
  // the lobby began in.
  ASSERT_TRUE(lobby.IsConnected());
  ke_LoginProDataBase& settings = *ke_LoginProDataBase::Instance();
  settings.SetRememberCredentials(std::string("alice:") + SignInPassword);

  profile->SignOut();
  EXPECT_EQ(settings.RememberCredentials(), "") << "the login scene must not sign the player back in";
  // The store swaps in a new, empty record instead of clearing the old one, so code that still
  // holds the old pointer keeps Alice's data.
  EXPECT_NE(store->LocalUser, user);
  EXPECT_EQ(store->LocalUser->LoginName, "");
  EXPECT_FALSE(store->isLogged());
  EXPECT_EQ(store->CacheAccessToken(), "") << "the password typed at sign-in is forgotten";
  EXPECT_FALSE(lobby.IsConnected());
  // The store and lobby checks above hold as soon as SignOut returns. The scene is looked at after
  // one more Step.
  Step();
  EXPECT_EQ(engine->GetScenes().ActiveScene().BuildIndex, 0);
}

TEST_F(UserProfileTest, OpenRankingOpensTheWindowWhenThereIsOne) {
  profile->OpenRanking();  // none loaded: nothing happens
  auto& ranking = Child("Ranking").AddComponent<ke_RankingWindow>();
  ranking.Window = &Child("RankingWindow", nullptr, false);
  profile->OpenRanking();
  EXPECT_TRUE(ranking.IsOpen());
  EXPECT_TRUE(ranking.Window->ActiveSelf());
}

class NoNickChanges : public UserProfileTest {
 protected:
  // nlohmann::json reads a list of pairs that start with a string as an object, so the nested
  // braces make an object with one setting.
  NoNickChanges() : UserProfileTest({{"PlayerCanChangeNick", false}}) {}
};

TEST_F(NoNickChanges, TheNickEntryIsHidden) {
  Step();
  EXPECT_FALSE(profile->ChangeNameButton->ActiveSelf());
}

}  // namespace
}  // namespace rask::testing
