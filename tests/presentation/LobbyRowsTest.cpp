// The lobby's social rows: which buttons a member row shows for the two
// players' roles, what its buttons ask and do, the top-clan row's text and
// press, and when a waiting-room row offers to add a friend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/UserClanRecord.h"
#include "backend/ke_ClanRecord.h"
#include "datastore/DataStoreFixture.h"
#include "platform/framework/clan/ClanServer.h"
#include "platform/framework/clan/ke_ClanManager.h"
#include "platform/framework/clan/ke_ClanSearch.h"
#include "platform/framework/clan/ke_FriendList.h"
#include "platform/framework/clan/ke_MyClan.h"
#include "platform/framework/clan/ke_WaitingRoom.h"
#include "presentation/ke_MemberListUI.h"
#include "presentation/ke_TopClanUI.h"
#include "presentation/ke_WaitingPlayerUIPro.h"

namespace rask::testing {
namespace {

// Tests the lobby's rows on top of the data store fixture and a recording clan server. The fixture
// logs in a user who belongs to this clan, points the clan record at that membership and installs
// the server, so confirmed presses end up as strings in its Calls list. Tests build small object
// trees with the helpers, set the player's role, and check the active buttons, the shown text and
// the recorded calls. The friend tests look at the friend list and the stored settings instead.
constexpr std::int32_t ClanId = 12;

// Answers at once and notes what the windows asked for.
class RecordingClanServer : public ClanServer {
 public:
  // Holds one entry per call in the order made, a verb followed by its argument. Tests compare the
  // strings whole, so changing the format means changing them too.
  std::vector<std::string> Calls;

  std::int32_t OwnClanID() const override { return ClanId; }
  // The member rows in these tests use account 7, so none of them is the player's own row.
  std::int32_t OwnAccountID() const override { return 42; }
  // There is no co_await, so once started the task finishes without giving up a frame. The result
  // is written through a reference, which means the caller's object must live until then.
  engine::Task Members(std::int32_t clanId, ClanCallResult& out) override {
    Calls.push_back("members " + std::to_string(clanId));
    out.Ok = true;
    co_return;
  }
  engine::Task Kick(std::int32_t accountId, ClanCallResult& out) override {
    Calls.push_back("kick " + std::to_string(accountId));
    out.Ok = true;
    co_return;
  }
  // One server method serves two buttons; the recorded verb keeps promote and demote apart for the
  // tests.
  engine::Task ChangeRole(std::int32_t accountId, bool promote, ClanCallResult& out) override {
    Calls.push_back((promote ? "promote " : "demote ") + std::to_string(accountId));
    out.Ok = true;
    co_return;
  }
  engine::Task Leave(ClanCallResult& out) override {
    Calls.push_back("leave");
    out.Ok = true;
    co_return;
  }
  engine::Task Join(std::int32_t clanId, ClanCallResult& out) override {
    Calls.push_back("join " + std::to_string(clanId));
    out.Ok = true;
    co_return;
  }
  // The text is taken by value, so the coroutine keeps its own copy even if the caller's string is
  // gone before the body runs.
  engine::Task Search(std::string text, ClanCallResult& out) override {
    Calls.push_back("search " + text);
    out.Ok = true;
    co_return;
  }
  engine::Task Top(ClanCallResult& out) override {
    Calls.push_back("top");
    out.Ok = true;
    co_return;
  }
};

class LobbyRowsTest : public DataStoreTest {
 protected:
  LobbyRowsTest() {
    store = &CreateStore();
    user = User("alice");
    // The membership is in place before OnLogin, so the store sees a player who is already in the
    // clan.
    user->Clan = UserClanRecord{ClanId, {}};
    store->OnLogin(user);
    // Hands over the address of the membership held inside the user, which the fixture keeps alive
    // through its shared pointer.
    ke_ClanRecord::Of(*engine).Reset(&*user->Clan);
    // The fixture keeps its own reference beside the installed one, so tests can read and clear
    // Calls directly.
    server = std::make_shared<RecordingClanServer>();
    ClanServer::Install(*engine, server);
  }

  engine::GameObject& Child(engine::GameObject& parent, std::string name, bool active = true) {
    engine::GameObject& child = engine->CreateGameObject(std::move(name));
    child.SetParent(&parent);
    child.SetActive(active);
    return child;
  }

  // A member row as its template makes it: all three buttons hidden.
  ke_MemberListUI& MemberRow() {
    engine::GameObject& row = engine->CreateGameObject("Row");
    auto& ui = row.AddComponent<ke_MemberListUI>();
    ui.NameText = &Child(row, "Name").AddComponent<engine::ui::Text>();
    ui.KickButton = &Child(row, "Kick", false);
    ui.AscendButton = &Child(row, "Ascend", false);
    ui.DesendButton = &Child(row, "Desend", false);
    return ui;
  }

  ke_MyClan& MyClan() {
    engine::GameObject& object = engine->CreateGameObject("MyClan");
    // Deactivated before the component is added, so the window is not enabled until a test
    // switches it on.
    object.SetActive(false);
    return object.AddComponent<ke_MyClan>();
  }

  ke_ClanManager& Manager() {
    engine::GameObject& object = engine->CreateGameObject("ClanManager");
    auto& manager = object.AddComponent<ke_ClanManager>();
    manager.ConfirmWindow = &Child(object, "Confirm", false);
    manager.QuestionText = &Child(object, "Question").AddComponent<engine::ui::Text>();
    return manager;
  }

  // Roles travel as plain integers in the member data but are an enum in the clan record; the cast
  // is kept in this one place.
  void SetOwnRole(std::int32_t role) { ke_ClanRecord::Of(*engine).Role = static_cast<ClanRole>(role); }

  ke_DataBase* store = nullptr;
  std::shared_ptr<LoginUserInfo> user;
  std::shared_ptr<RecordingClanServer> server;
};

TEST_F(LobbyRowsTest, MemberRowShowsTheButtonsTheRolesAllow) {
  // A Leader may kick any lower role, but gets no promote button for a Commander and no demote
  // button for a Member. An Officer may only kick a Member, a Member gets no buttons at all, and
  // equal roles show none.
  struct Case {
    std::int32_t mine, theirs;
    bool kick, ascend, desend;
  } cases[] = {
      {ClanRoleLeader, ClanRoleOfficer, true, true, true},
      {ClanRoleLeader, ClanRoleCommander, true, false, true},
      {ClanRoleLeader, ClanRoleMember, true, true, false},
      {ClanRoleLeader, ClanRoleLeader, false, false, false},
      {ClanRoleOfficer, ClanRoleMember, true, false, false},
      {ClanRoleOfficer, ClanRoleOfficer, false, false, false},
      {ClanRoleMember, ClanRoleMember, false, false, false},
      {ClanRoleMember, ClanRoleOfficer, false, false, false},
      {ClanRoleMember, ClanRoleCommander, false, false, false},
      {ClanRoleMember, ClanRoleLeader, false, false, false},
  };
  ke_MyClan& window = MyClan();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ClanRoleName(c.mine)) + " at " + ClanRoleName(c.theirs));
    SetOwnRole(c.mine);
    // A new row per case starts with its buttons hidden, so one shown by an earlier case cannot
    // pass for this one's.
    ke_MemberListUI& row = MemberRow();
    row.Set({7, "bob", c.theirs}, window);
    EXPECT_EQ(row.NameText->GetText(), std::string("bob [") + ClanRoleName(c.theirs) + "]");
    EXPECT_EQ(row.KickButton->ActiveSelf(), c.kick);
    EXPECT_EQ(row.AscendButton->ActiveSelf(), c.ascend);
    EXPECT_EQ(row.DesendButton->ActiveSelf(), c.desend);
    EXPECT_EQ(row.MemberInfo.ID, 7);
    // The row has to remember the window it was set from, not just the member's data.
    EXPECT_EQ(row.MyClan.Get(), &window);
  }
}

TEST_F(LobbyRowsTest, MemberRowShowsNothingToAPlayerOutsideTheClan) {
  SetOwnRole(ClanRoleLeader);
  user->Clan = UserClanRecord{};  // left the clan; the record still says Leader
  ke_MemberListUI& row = MemberRow();
  row.Set({7, "bob", ClanRoleMember}, MyClan());
  // The role alone would allow a kick here, so the row must also check the player's membership.
  EXPECT_FALSE(row.KickButton->ActiveSelf());
  EXPECT_FALSE(row.AscendButton->ActiveSelf());
}

TEST_F(LobbyRowsTest, RowButtonsActOnlyAfterTheClanManagerConfirms) {
  SetOwnRole(ClanRoleLeader);
  ke_ClanManager& manager = Manager();
  ke_MyClan& window = MyClan();
  ke_MemberListUI& row = MemberRow();
  row.Set({7, "bob", ClanRoleOfficer}, window);

  row.Kick();
  EXPECT_TRUE(manager.ConfirmWindow->ActiveSelf());
  EXPECT_EQ(manager.QuestionText->GetText(), "Kick bob from the clan?");
  manager.No();
  EXPECT_FALSE(manager.ConfirmWindow->ActiveSelf());
  // Pressing the button only opened the question, and No dropped it without a call to the server.
  EXPECT_TRUE(server->Calls.empty());

  // Member function pointers let one loop press all three buttons and compare the call each should
  // cause.
  struct Press {
    void (ke_MemberListUI::*button)();
    const char* call;
  } presses[] = {{&ke_MemberListUI::Kick, "kick 7"},
                 {&ke_MemberListUI::Ascend, "promote 7"},
                 {&ke_MemberListUI::Desend, "demote 7"}};
  window.GetGameObject().SetActive(true);  // its tasks run while it is enabled
  for (const auto& press : presses) {
    // Emptied for each press, so the first entry belongs to this button and not to the one before.
    server->Calls.clear();
    (row.*press.button)();
    manager.Yes();
    // One frame is enough for both the change and the member list that follows it.
    Step();
    // Stops the test on an empty list, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(server->Calls.empty()) << press.call;
    EXPECT_EQ(server->Calls.front(), press.call);
    // Each change is followed by a fresh member list.
    EXPECT_EQ(server->Calls.back(), "members 12");
  }
}

TEST_F(LobbyRowsTest, TopClanRowShowsTheFixedLimitAndSearchesItsName) {
  engine::GameObject& searchObject = engine->CreateGameObject("ClanSearch");
  auto& search = searchObject.AddComponent<ke_ClanSearch>();
  search.SearchInput = &Child(searchObject, "SearchText").AddComponent<engine::ui::InputField>();
  search.ResultsWindow = &Child(searchObject, "Results", false);

  engine::GameObject& rowObject = engine->CreateGameObject("ClanRow");
  auto& row = rowObject.AddComponent<ke_TopClanUI>();
  row.NameText = &Child(rowObject, "Name").AddComponent<engine::ui::Text>();
  row.MembersText = &Child(rowObject, "Members").AddComponent<engine::ui::Text>();
  row.ScoreText = &Child(rowObject, "Score").AddComponent<engine::ui::Text>();
  row.Set("Wolves", "7", "340");
  EXPECT_EQ(row.NameText->GetText(), "Wolves");
  // Only "7" was passed in; the limit of 20 comes from the row itself.
  EXPECT_EQ(row.MembersText->GetText(), "<b>7</b> / 20 MEMBERS");
  EXPECT_EQ(row.ScoreText->GetText(), "340");

  row.NameText->SetText("Night Owls");  // the search goes by what the row shows now
  row.OnClick();
  Step();
  // Compares the whole list, so a second search or any other call would fail as well.
  EXPECT_EQ(server->Calls, (std::vector<std::string>{"search Night Owls"}));
  EXPECT_EQ(search.SearchInput->GetText(), "Night Owls");
  EXPECT_TRUE(search.ResultsWindow->ActiveSelf());
}

TEST_F(LobbyRowsTest, WaitingRoomOffersAFriendOnlyForAnotherPlayerNotYetAFriend) {
  // The reference return type is spelled out because a deduced one would drop the reference and
  // copy the component. The component belongs to the engine's object, so it outlives the lambda.
  auto row = [this](const std::string& nick, bool local) -> ke_WaitingPlayerUIPro& {
    engine::GameObject& object = engine->CreateGameObject("Player");
    object.AddComponent<ke_WaitingPlayerUI>().Set(nick, local);
    // The button starts out active, so finding it hidden after enabling shows that the component
    // did it.
    engine::GameObject& button = Child(object, "AddFriendButton");
    auto& pro = object.AddComponent<ke_WaitingPlayerUIPro>();
    pro.AddFriendButton = &button;
    // Set after creation, as the template's builder does: OnEnable has run.
    pro.GetGameObject().SetActive(false);
    pro.GetGameObject().SetActive(true);
    EXPECT_FALSE(button.ActiveSelf()) << "hidden when enabled";
    // Whether to offer the friend is decided a frame after enabling; before this step the button
    // is hidden for everyone.
    Step();
    return pro;
  };
  ke_FriendList& friends = ke_FriendList::Of(*engine);
  ASSERT_TRUE(friends.AddFriend("Raven"));

  EXPECT_FALSE(row("alice", true).AddFriendButton->ActiveSelf());   // the local player
  EXPECT_FALSE(row("Raven", false).AddFriendButton->ActiveSelf());  // already a friend
  ke_WaitingPlayerUIPro& nova = row("Nova", false);
  ASSERT_TRUE(nova.AddFriendButton->ActiveSelf());

  nova.AddFriend();
  EXPECT_TRUE(friends.IsFriend("Nova"));
  EXPECT_FALSE(nova.AddFriendButton->ActiveSelf());
  // Names are stored at once, in the order added, with a newline between them and none at the end.
  EXPECT_EQ(engine->StoredSettings().GetString(ke_FriendList::FriendsKey), "Raven\nNova");

  // Starts at the current count of two and fills the remaining slots, so each of these additions
  // must succeed and the next must not.
  for (std::size_t i = friends.Friends().size(); i < ke_FriendList::Slots; ++i) {
    ASSERT_TRUE(friends.AddFriend("Friend" + std::to_string(i)));
  }
  EXPECT_FALSE(friends.AddFriend("Echo"));
  EXPECT_FALSE(row("Echo", false).AddFriendButton->ActiveSelf());  // the list is full
}

TEST_F(LobbyRowsTest, FriendListReadsWhatItStoredAndSkipsBadLines) {
  // Written before this test first asks for the friend list, so the list has to be built from the
  // stored text.
  ASSERT_TRUE(engine->StoredSettings().SetString(ke_FriendList::FriendsKey, "Raven\n\nNova\nRaven\n"));
  const ke_FriendList& friends = ke_FriendList::Of(*engine);
  // The blank line and the repeated name are dropped, the trailing newline adds no entry, and the
  // order of first appearance is kept.
  EXPECT_EQ(friends.Friends(), (std::vector<std::string>{"Raven", "Nova"}));
  // The newline is the separator in storage, so such a name would come back as two friends.
  EXPECT_FALSE(ke_FriendList::Of(*engine).AddFriend("Two\nLines"));
  EXPECT_FALSE(ke_FriendList::Of(*engine).AddFriend(""));
}

}  // namespace
}  // namespace rask::testing
