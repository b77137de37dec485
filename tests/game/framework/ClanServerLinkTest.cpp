// The clan windows against the Clans script through the game's link: what
// each window sends, how it reads the replies, and how the player's records
// follow what the server confirmed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/UserClanRecord.h"
#include "backend/ke_ClanRecord.h"
#include "datastore/DataStoreFixture.h"
#include "game/framework/ClanServerLink.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/clan/ke_ClanSearch.h"
#include "platform/framework/clan/ke_ClanSearchResult.h"
#include "platform/framework/clan/ke_MyClan.h"
#include "platform/framework/clan/ke_TopClans.h"

namespace rask::testing {
namespace {

// Alice (account 42) is an Officer of clan 12.
class ClanServerLinkTest : public DataStoreTest {
 public:
  // Counts the store's change events.
  void OnChanged(const std::shared_ptr<LoginUserInfo>& /*info*/) { ++changes; }

 protected:
  // The login comes first, then the clan record is filled from the user's clan 12 with invitation
  // 5. Role is set after Reset, so that Reset cannot undo it. The link is installed before a
  // window exists, since opening one already sends a request.
  ClanServerLinkTest() {
    store = &CreateStore();
    user = User("alice");
    user->Clan = UserClanRecord{12, {5}};
    store->OnLogin(user);
    ke_ClanRecord::Of(*engine).Reset(&*user->Clan);
    ke_ClanRecord::Of(*engine).Role = ClanRole::Officer;
    InstallClanServerLink(*engine);
    canvas = &engine::ui::CreateCanvas(*engine, "Canvas");
  }

  // Pass false to get an object whose components can be given their fields before they become
  // active; the caller then activates it.
  engine::GameObject& Object(const char* name, bool active = true) {
    engine::GameObject& object = engine::ui::CreateUIObject(*engine, name, *canvas);
    object.SetActive(active);
    return object;
  }

  // Result rows with a name and a join button, as the search fills them.
  static engine::Prefab LabelRow(engine::GameObject& list) {
    // The lambda keeps a reference to list, so the list object must outlive the prefab. Every call
    // builds a new row under it.
    return engine::Prefab("Row", [&list](engine::Engine& e) -> engine::GameObject& {
      engine::GameObject& row = engine::ui::CreateUIObject(e, "Row", list);
      auto& result = row.AddComponent<ke_ClanSearchResult>();
      result.NameText = &engine::ui::CreateUIObject(e, "Name", row).AddComponent<engine::ui::Text>();
      result.JoinButton = &engine::ui::CreateUIObject(e, "Join", row);
      return row;
    });
  }

  // Activating the object is what fetches the member list, so MessageText is set while it is still
  // inactive. On return one request is waiting for an answer.
  ke_MyClan& OpenMyClan() {
    engine::GameObject& object = Object("MyClan", false);
    auto& window = object.AddComponent<ke_MyClan>();
    window.MessageText =
        &engine::ui::CreateUIObject(*engine, "Message", object).AddComponent<engine::ui::Text>();
    object.SetActive(true);
    return window;
  }

  // After the status line, each row starts with account ID, login name and nick, and its fourth
  // column is the role: Cara's 3 is shown as Leader. Alice's row has 42, the ID by which the
  // player is recognised.
  std::string MembersReply() const {
    return "success\n3|cara|Cara|3|10\n42|alice|Alice|1|5\n7|bob|Bob|0|0\n";
  }

  // A field that was not sent comes back as "?", so a comparison fails plainly where an empty
  // optional would have nothing to give.
  std::string Field(const net::RecordedRequest& sent, const char* name) {
    return sent.Field(name).value_or("?");
  }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  engine::GameObject* canvas = nullptr;
  int changes = 0;
};

TEST_F(ClanServerLinkTest, TheOwnClanListsItsMembersAndKicksThroughTheServer) {
  ke_MyClan& window = OpenMyClan();
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests()[0].Url, std::string(TestHostPath) + "ke_Clan.php");
  EXPECT_EQ(http->Requests()[0].Fields,
            (net::FormFields{{"type", "3"}, {"hash", store->GetUserToken()}, {"clanID", "12"}}));
  ASSERT_TRUE(Answer("ke_Clan", MembersReply()));
  ASSERT_EQ(window.Members().size(), 3U);
  EXPECT_EQ(window.Members()[1].Name, "Alice");  // the nick, as others see it
  EXPECT_EQ(window.Members()[0].GetNameWithRole(), "Cara [Leader]");

  // Members()[2] is Bob, account 7. The second call comes before any answer and must be dropped,
  // so one request with target 7 goes out and no queue builds up.
  window.Kick(window.Members()[2], false);
  window.Kick(window.Members()[2], false);
  ASSERT_EQ(http->Requests().size(), 2U) << "one change at a time";
  EXPECT_EQ(http->Requests()[1].Fields,
            (net::FormFields{{"type", "4"}, {"hash", store->GetUserToken()}, {"id", "42"}, {"target", "7"}}));
  ASSERT_TRUE(Answer("ke_Clan", "done"));
  EXPECT_EQ(window.MessageText->GetText(), "Bob was removed from the clan.");
  ASSERT_EQ(http->Requests().size(), 3U) << "the list is fetched again";
  EXPECT_EQ(Field(http->Requests()[2], "type"), "3");
}

TEST_F(ClanServerLinkTest, RefusalsFailuresAndBadRepliesAreShownAndFreeTheWindow) {
  ke_MyClan& window = OpenMyClan();
  ASSERT_TRUE(Answer("ke_Clan", MembersReply()));
  struct Case {
    const char* what;
    std::string body;
    long status;
    bool transportFails;
    std::string shown;
  } cases[] = {
      {"a refusal", "Your clan role does not allow this.", 200, false, "Your clan role does not allow this."},
      {"an HTTP error", "oops", 500, false, "Error: "},
      {"no reply", "", 200, true, "Error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window.ChangeRole(window.Members()[2], true);
    ASSERT_TRUE(window.isRequesting);
    EXPECT_EQ(Field(http->Requests().back(), "type"), "5");
    if (c.transportFails) {
      ASSERT_TRUE(Fail("ke_Clan", net::TransportError::CannotConnect));
    } else {
      ASSERT_TRUE(Answer("ke_Clan", c.body, c.status));
    }
    EXPECT_FALSE(window.isRequesting);
    EXPECT_EQ(window.MessageText->GetText().substr(0, c.shown.size()), c.shown);
    // A change that fails also fetches the list again. That request is answered here, so the next
    // case's reply cannot go to it.
    ASSERT_TRUE(Answer("ke_Clan", MembersReply()));  // the refresh after it
  }
  // A member list that does not parse leaves the rows as they were.
  window.Refresh();
  // Role 9 spoils the only row, so the whole reply is refused and the three earlier members stay.
  ASSERT_TRUE(Answer("ke_Clan", "success\n42|alice|Alice|9|5\n"));
  EXPECT_EQ(window.MessageText->GetText(), "The server's reply could not be read; try again later.");
  EXPECT_EQ(window.Members().size(), 3U);
}

TEST_F(ClanServerLinkTest, TheRecordsFollowWhatTheServerConfirmed) {
  ke_MyClan& window = OpenMyClan();
  ClanServerLinkTest* fixture = this;
  // In a TEST_F body "this" points to a generated subclass; fixture gives the event the class that
  // OnChanged belongs to. OnChanged is public because the subclass could not take its address
  // through the base name if it were protected.
  ke_DataBase::OnUpdateData(*engine).Add(fixture, &ClanServerLinkTest::OnChanged);

  // The list is the server's word on the player's role.
  ASSERT_TRUE(Answer("ke_Clan", "success\n3|cara|Cara|3|10\n42|alice|Alice|2|5\n"));
  // The constructor set Officer; the 2 in account 42's row makes it Commander.
  EXPECT_EQ(ke_ClanRecord::Of(*engine).Role, ClanRole::Commander);

  // Leaving takes the player out of the clan and keeps the invitations.
  window.Kick({}, true);
  EXPECT_EQ(http->Requests().back().Fields,
            (net::FormFields{{"type", "12"}, {"hash", store->GetUserToken()}, {"id", "42"}}));
  ASSERT_TRUE(Answer("ke_Clan", "done"));
  // -1 stands for no clan, in both the user's copy and the clan record; invitation 5 survives.
  EXPECT_EQ(user->Clan->ClanID, -1);
  EXPECT_EQ(user->Clan->Invitations, (std::vector<std::int32_t>{5}));
  EXPECT_EQ(ke_ClanRecord::Of(*engine).ClanID, -1);
  // OnChanged was added before the member list came, so a count of 1 shows that the role update
  // raised no event and the leave raised one.
  EXPECT_EQ(changes, 1);

  // Joining from the search: the join button shows for a player in no clan.
  engine::GameObject& searchObject = Object("Search");
  auto& search = searchObject.AddComponent<ke_ClanSearch>();
  engine::GameObject& list = engine::ui::CreateUIObject(*engine, "List", searchObject);
  search.ResultList = &list;
  search.ResultRowTemplate = LabelRow(list);
  search.Search("wol", true);
  EXPECT_EQ(http->Requests().back().Fields,
            (net::FormFields{{"type", "7"}, {"hash", store->GetUserToken()}, {"text", "wol"}}));
  ASSERT_TRUE(Answer("ke_Clan", "success\n30|Wolves|340|7\n31|Wolf Pack|20|2\n"));
  ASSERT_EQ(search.Rows().size(), 2U);
  auto* first = search.Rows()[0]->GetComponent<ke_ClanSearchResult>();
  EXPECT_EQ(first->NameText->GetText(), "Wolves");
  // Shown because the leave above set the clan to -1; after the join is confirmed it is hidden
  // again.
  ASSERT_TRUE(first->JoinButton->ActiveSelf());
  first->Join();
  EXPECT_EQ(
      http->Requests().back().Fields,
      (net::FormFields{{"type", "13"}, {"hash", store->GetUserToken()}, {"id", "42"}, {"clanID", "30"}}));
  ASSERT_TRUE(Answer("ke_Clan", "done"));
  EXPECT_EQ(user->Clan->ClanID, 30);
  EXPECT_EQ(ke_ClanRecord::Of(*engine).ClanID, 30);
  EXPECT_EQ(ke_ClanRecord::Of(*engine).Role, ClanRole::Member);
  EXPECT_FALSE(first->JoinButton->ActiveSelf());
  EXPECT_EQ(changes, 2);

  // A list of the own clan without the player: they were kicked meanwhile.
  ASSERT_EQ(Field(http->Requests().back(), "type"), "3") << "the own clan refreshes after the join";
  ASSERT_TRUE(Answer("ke_Clan", "success\n3|cara|Cara|3|10\n"));
  EXPECT_EQ(user->Clan->ClanID, -1);
  EXPECT_TRUE(window.Rows().empty());
  // Taken off before the fixture is destroyed, so the event keeps no pointer to it.
  ke_DataBase::OnUpdateData(*engine).Remove(fixture, &ClanServerLinkTest::OnChanged);
}

TEST_F(ClanServerLinkTest, TopClansComeFromTheServersRanking) {
  engine::GameObject& object = Object("TopClans", false);
  auto& top = object.AddComponent<ke_TopClans>();
  top.MessageText = &engine::ui::CreateUIObject(*engine, "Message", object).AddComponent<engine::ui::Text>();
  object.SetActive(true);
  EXPECT_EQ(http->Requests().back().Fields,
            (net::FormFields{{"type", "8"}, {"hash", store->GetUserToken()}}));
  // A success with no rows is an empty ranking, not an unreadable reply, and gets its own message.
  ASSERT_TRUE(Answer("ke_Clan", "success\n"));
  EXPECT_EQ(top.MessageText->GetText(), "No clans yet.");
  top.Refresh();
  ASSERT_TRUE(Answer("ke_Clan", "success\n30|Wolves|340|7\n"));
  ASSERT_EQ(top.Clans().size(), 1U);
  EXPECT_EQ(top.Clans()[0].Members, 7);
  top.Refresh();
  ASSERT_TRUE(Answer("ke_Clan", "Server error, please try again later.", 500));
  EXPECT_EQ(top.MessageText->GetText().substr(0, 7), "Error: ");
  EXPECT_EQ(top.Clans().size(), 1U) << "a failed fetch keeps the last list";
}

}  // namespace
}  // namespace rask::testing
