/*
 * Runs the clan creation window against recorded HTTP requests and checks what it sends, what it
 * shows and how the player's copy changes. A press goes through the window's own checks, then out
 * as one request; the reply either fills the user's clan, the clan record and the coins, or leaves
 * them alone and shows a message. Each test starts with a logged-in user, set up before the
 * window, and a profile window that a timer refreshes after a success.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backend/ke_ClanRecord.h"
#include "datastore/DataStoreFixture.h"
#include "game/framework/ke_ClanCreateWindow.h"
#include "profile/ke_UserProfile.h"

namespace rask::testing {
namespace {

// A signed-in player (ID 42) with 2000 coins in the lobby, the creation
// window with its controls and a profile window that shows coins and clan.
class ClanCreateWindowTest : public DataStoreTest {
 protected:
  ClanCreateWindowTest() {
    store = &CreateStore();
    user = User("alice");
    user->Coins = 2000;
    store->OnLogin(user);

    engine::GameObject& profileObject = engine->CreateGameObject("Profile");
    profile = &profileObject.AddComponent<ke_UserProfile>();
    profile->CoinsText = &engine->CreateGameObject("ProfileCoins").AddComponent<engine::ui::Text>();
    engine::GameObject& clanRow = engine->CreateGameObject("ClanRow");
    engine::GameObject& clanLabel = engine->CreateGameObject("ClanName");
    clanLabel.SetParent(&clanRow);
    profile->ClanText = &clanLabel.AddComponent<engine::ui::Text>();

    engine::GameObject& root = engine->CreateGameObject("CreateClan");
    window = &root.AddComponent<ke_ClanCreateWindow>();
    window->ClanNameInput = &Child(root, "ClanName").AddComponent<engine::ui::InputField>();
    window->CreateButton = &Child(root, "CreateButton").AddComponent<engine::ui::Button>();
    window->MessageText = &Child(root, "Message").AddComponent<engine::ui::Text>();
    window->CoinsText = &Child(root, "Coins").AddComponent<engine::ui::Text>();
    // The step comes after the controls are assigned, so the frame finds the windows' fields set.
    Step();
  }

  engine::GameObject& Child(engine::GameObject& parent, std::string name) {
    engine::GameObject& child = engine->CreateGameObject(std::move(name));
    child.SetParent(&parent);
    return child;
  }

  // Calls the window directly and not through the button, so the window's own checks are put to
  // the test even when the button is disabled.
  void Create(const std::string& name) {
    window->ClanNameInput->SetText(name);
    window->Create();
  }
  std::string Message() const { return window->MessageText->GetText(); }
  bool CanPress() const { return window->CreateButton->Interactable(); }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  ke_UserProfile* profile = nullptr;
  ke_ClanCreateWindow* window = nullptr;
};

TEST_F(ClanCreateWindowTest, ACreatedClanIsPaidForRecordedAndShownTwoSecondsLater) {
  EXPECT_TRUE(CanPress());
  EXPECT_EQ(window->CoinsText->GetText(), "Coins: 2000");
  // The outer spaces are trimmed before sending and the inner one stays: the request carries
  // "Night Owls".
  Create("  Night Owls ");
  ASSERT_EQ(http->Requests().size(), 1U);
  const auto& sent = http->Requests()[0];
  EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_Clan.php");
  EXPECT_EQ(sent.Fields, (net::FormFields{{"type", "2"},
                                          {"hash", store->GetUserToken()},
                                          {"id", "42"},
                                          {"clanName", "Night Owls"},
                                          {"clanDescription", ""}}));

  window->Create();
  EXPECT_EQ(http->Requests().size(), 1U) << "a second press while in flight sends nothing";

  // The success reply is read as done, the clan's ID and the coin total after the price: 2000 -
  // 1500 = 500.
  ASSERT_TRUE(Answer("ke_Clan", "done|17|500"));
  ASSERT_TRUE(user->Clan.has_value());
  EXPECT_EQ(user->Clan->ClanID, 17);
  const ke_ClanRecord& record = ke_ClanRecord::Of(*engine);
  EXPECT_EQ(record.ClanID, 17);
  EXPECT_EQ(record.Name, "Night Owls");
  EXPECT_EQ(record.Role, ClanRole::Leader);
  EXPECT_EQ(Message(), "Clan Night Owls created!");
  EXPECT_FALSE(CanPress()) << "one clan per player";

  // The server took the price with the creation: the copy takes the total it
  // reported, and no coin write pays the price a second time.
  EXPECT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(user->Coins, 500);
  EXPECT_EQ(window->CoinsText->GetText(), "Coins: 500");

  // The profile is refreshed by the timer, not by the creation itself.
  profile->CoinsText->SetText("stale");
  // "stale" marks the label as untouched. Half a second before the delay it must still stand; the
  // second step brings the time to the full delay and the refresh replaces it.
  StepSeconds(ke_ClanCreateWindow::RefreshDelay - 0.5);
  EXPECT_EQ(profile->CoinsText->GetText(), "stale");
  StepSeconds(0.5);
  EXPECT_EQ(profile->CoinsText->GetText(), "500");
  EXPECT_EQ(profile->ClanText->GetText(), "Night Owls");

  // The end of a match now has a clan to score for.
  store->SetClanScore(300);
  EXPECT_EQ(http->Requests().back().Field("clanID"), "17");
}

TEST_F(ClanCreateWindowTest, NothingIsSentWhenCreatingIsClosed) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string name;
    std::string message;
    bool interactable;
  };
  // The first three cases disable the button; a bad name leaves it enabled, as the player can type
  // another. 1499 is one coin under the price, the nearest total that must be refused.
  const std::vector<Case> cases = {
      {"coins short of the price", [this] { user->Coins = 1499; }, "Owls",
       "A clan costs 1500 coins; you have 1499.", false},
      {"a guest", [this] { store->SetIsGuest(true); }, "Owls", "Sign in to create a clan.", false},
      {"already in a clan",
       [this] {
         user->Clan = UserClanRecord{3, {}};
       },
       "Owls", "You are already in a clan.", false},
      {"an empty name", [] {}, "   ", "Enter a name for the clan.", true},
      {"a separator in the name", [] {}, "Owls|x", "A clan name can't contain |, / or :.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new user for each case drops the coins or clan that the last one set. The login must also
    // end the guest state of the second case, or the name cases could not expect an enabled
    // button.
    auto fresh = User("alice");
    fresh->Coins = 2000;
    store->OnLogin(fresh);
    // The arrange functions change the fixture's user, so it must point at the logged-in one
    // before they run.
    user = fresh;
    c.arrange();
    window->Refresh();
    EXPECT_EQ(CanPress(), c.interactable);
    Create(c.name);
    EXPECT_TRUE(http->Requests().empty());
    EXPECT_EQ(Message(), c.message);
  }
}

TEST_F(ClanCreateWindowTest, RefusalsFailuresAndMalformedRepliesAreShownAndChangeNothing) {
  struct Case {
    const char* what;
    std::string body;
    long status;
    bool transportFailure;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a refusal", "A clan with this name already exists.", 200, false,
       "A clan with this name already exists."},
      {"an HTTP error", "Server error, please try again later.", 500, false, "Error: "},
      {"no connection", "", 0, true, "Error: "},
      {"a malformed success", "done|seventeen|500", 200, false, "The server's reply could not be read"},
      {"a bare token", "done", 200, false, "The server's reply could not be read"},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Create("Owls");
    // Each pass expects exactly one more request, so it also proves that the failure before it did
    // not leave the window blocked.
    ASSERT_EQ(http->Requests().size(), ++sent);
    if (c.transportFailure) {
      ASSERT_TRUE(Fail("ke_Clan", net::TransportError::CannotConnect));
    } else {
      ASSERT_TRUE(Answer("ke_Clan", c.body, c.status));
    }
    // rfind with position 0 is a prefix test: the text after "Error: " is left open.
    EXPECT_EQ(Message().rfind(c.message, 0), 0U) << Message();
    EXPECT_FALSE(user->Clan.has_value() && user->Clan->HasClan());
    EXPECT_FALSE(window->isRequesting) << "the next press may try again";
    EXPECT_TRUE(CanPress());
  }
  EXPECT_EQ(http->Requests().size(), sent) << "no coins were spent";
}

TEST_F(ClanCreateWindowTest, AWindowClosedWhileTheRequestFliesCanSendAgain) {
  Create("Owls");
  // The first request never gets an answer here. Deactivating the window has to end its wait, or
  // the second Create would be ignored like a second press in flight.
  window->GetGameObject().SetActive(false);
  window->GetGameObject().SetActive(true);
  Step();
  Create("Owls");
  EXPECT_EQ(http->Requests().size(), 2U);
}

}  // namespace
}  // namespace rask::testing
