/*
 * Covers the store as an object: how it is found, how it lives through scene loads, what signing
 * in and out change, and who hears about updates. The store is looked up through the current
 * engine, and OnLogin() fills in the shared user record, the staff list and the ban check.
 * SignOut() undoes the session but not everything else on the store. Update listeners belong to an
 * engine rather than to a store, so they still work when the store is replaced.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/ke_DataBaseUtils.h"
#include "datastore/DataStoreFixture.h"
#include "platform/framework/ke_GameData.h"
#include "protocol/RequestHash.h"

namespace rask::testing {
namespace {

using Status = LoginUserInfo::Status;

TEST(DataStore, InstanceIsNoneOutsideAnEngine) {
  // Confirms the premise first: this test has no fixture, so no engine may be current here.
  ASSERT_EQ(engine::Engine::CurrentOrNull(), nullptr);
  EXPECT_EQ(ke_DataBase::Instance(), nullptr);
}

TEST_F(DataStoreTest, InstanceIsNoneBeforeAnyStoreExistsAndNothingFails) {
  EXPECT_EQ(ke_DataBase::Instance(), nullptr);
  // Forms with the basic hash fall back to the subject "1".
  const protocol::Form form = ke_DataBaseUtils::CreateForm(true);
  EXPECT_EQ(form.Get("hash"), protocol::RequestHash("1", TestSecret));
}

TEST_F(DataStoreTest, TheStoreSurvivesSceneLoadsAndIsFoundAgain) {
  // Goes through the template itself and not through CreateStore(), to check that the template
  // carries the component and yields a persistent object.
  engine::GameObject* object = engine->Instantiate(ke_DataBase::DefaultTemplate());
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetComponent<ke_DataBase>(), nullptr);
  ke_DataBase& store = *object->GetComponent<ke_DataBase>();
  EXPECT_TRUE(object->IsPersistent());
  EXPECT_EQ(ke_DataBase::Instance(), &store);
  EXPECT_NE(store.Data, nullptr);
  // Null until the first sign-in; after a sign-out it is an empty record instead, so code reading
  // it has to cope with both.
  EXPECT_EQ(store.LocalUser, nullptr);
  EXPECT_FALSE(store.isLogged());
  EXPECT_FALSE(store.isGuest());

  ASSERT_TRUE(engine->GetScenes().LoadScene(0));
  Step();
  ASSERT_EQ(ActiveScene(), 0);
  EXPECT_EQ(ke_DataBase::Instance(), &store);
  // Neither the load nor the lookups after it have produced a second store.
  EXPECT_EQ(engine->FindObjectsOfType<ke_DataBase>().size(), 1U);

  // A destroyed store is not handed out.
  engine->Destroy(store.GetGameObject());
  // The step lets the destruction finish; a reference kept from the earlier lookups must not be
  // returned afterwards.
  Step();
  EXPECT_EQ(ke_DataBase::Instance(), nullptr);
}

TEST_F(DataStoreTest, OnLoginKeepsTheRecordAndTheBasicHashUsesItsId) {
  ke_DataBase& store = CreateStore();
  // Set beforehand to show that signing in ends guest mode.
  store.SetIsGuest(true);
  auto info = User("alice");
  store.OnLogin(info);
  EXPECT_TRUE(store.isLogged());
  EXPECT_FALSE(store.isGuest());
  EXPECT_EQ(store.LocalUser, info) << "the same record, shared with the sign-in";
  EXPECT_EQ(ke_DataBaseUtils::CreateForm(true).Get("hash"), protocol::RequestHash("42", TestSecret));

  // The refusal leaves the earlier session in place and does not sign anyone out.
  store.OnLogin(nullptr);
  EXPECT_EQ(store.LocalUser, info) << "a missing record is refused";
  EXPECT_TRUE(engine->GetLog().Contains(engine::LogLevel::Error, "OnLogin without a user record"));
}

TEST_F(DataStoreTest, StaffEntriesFollowTheRules) {
  ke_DataBase& store = CreateStore();
  ke_GameData& gameData = ke_GameData::Of(*engine);

  store.OnLogin(User("boss", Status::Admin, "Boss"));
  ASSERT_EQ(gameData.GameStaff.size(), 1U);
  EXPECT_EQ(gameData.GameStaff[0], (ke_StaffMember{"Boss", StaffRole::Admin, engine::Color(1, 0, 0, 1)}));
  EXPECT_EQ(gameData.CurrentStaffIndex, 0U);

  // The same Admin again: no second entry, and the current member stays.
  gameData.CurrentStaffIndex.reset();
  store.OnLogin(User("boss", Status::Admin, "Boss"));
  EXPECT_EQ(gameData.GameStaff.size(), 1U);
  EXPECT_FALSE(gameData.CurrentStaffIndex.has_value());

  store.OnLogin(User("mod", Status::Moderator, "Mod"));
  ASSERT_EQ(gameData.GameStaff.size(), 2U);
  EXPECT_EQ(gameData.GameStaff[1], (ke_StaffMember{"Mod", StaffRole::Moderator, engine::Color(0, 0, 1, 1)}));
  EXPECT_EQ(gameData.CurrentStaffIndex, 1U);

  // A Moderator the framework already lists, players and banned accounts:
  // nothing added, current member untouched. Names compare exactly.
  gameData.GameStaff.push_back({"Configured", StaffRole::Admin, engine::Color::Green()});
  // The entry is an Admin and the user a Moderator, so the name alone decides whether somebody is
  // already listed.
  store.OnLogin(User("c", Status::Moderator, "Configured"));
  store.OnLogin(User("p", Status::NormalUser, "Player"));
  store.OnLogin(User("b", Status::Banned, "Banned"));
  EXPECT_EQ(gameData.GameStaff.size(), 3U);
  EXPECT_EQ(gameData.CurrentStaffIndex, 1U);
  // "mod" and "Mod" are different names, hence a fourth entry.
  store.OnLogin(User("m2", Status::Moderator, "mod"));
  EXPECT_EQ(gameData.GameStaff.size(), 4U);
}

TEST_F(DataStoreTest, SignOutLeavesAnEmptyRecordAndEndsTheBanCheck) {
  ke_DataBase& store = CreateStore();
  store.OnLogin(User("alice"));
  store.SetCacheAccessToken("typed-password");
  // These two are not part of the session: the checks below expect them unchanged, while the
  // cached token is cleared.
  store.TasksRunning = 2;
  store.StartPlayTime = 12.5F;
  const double signedIn = engine->GetTime().GameTime();

  store.SignOut();
  ASSERT_NE(store.LocalUser, nullptr);
  EXPECT_EQ(store.LocalUser->LoginName, "");
  EXPECT_EQ(store.LocalUser->ID, 0);
  EXPECT_TRUE(store.LocalUser->FriendList.empty());
  EXPECT_FALSE(store.isLogged());
  EXPECT_FALSE(store.isGuest());
  EXPECT_EQ(store.CacheAccessToken(), "");
  EXPECT_EQ(store.TasksRunning, 2);
  EXPECT_FLOAT_EQ(store.StartPlayTime, 12.5F);
  EXPECT_FALSE(store.IsInvoking("BanComprobation"));

  // No check asks about nobody; the next sign-in schedules them again.
  StepSecondsSince(signedIn, 30.0);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 0U);
  store.OnLogin(User("bob"));
  EXPECT_TRUE(store.IsInvoking("BanComprobation"));
}

TEST_F(DataStoreTest, TokensAndRunningTasks) {
  ke_DataBase& store = CreateStore();
  store.OnLogin(User("alice"));
  const std::string token = store.GetUserToken();
  const std::string complete = store.GetUserTokenComplete();
  // The short token hashes an empty subject and so cannot depend on the user; the complete one
  // hashes the login name.
  EXPECT_EQ(token, protocol::RequestHash("", TestSecret));
  EXPECT_EQ(complete, protocol::RequestHash("alice", TestSecret));
  EXPECT_EQ(complete.size(), 32U);

  store.OnLogin(User("bob"));
  EXPECT_EQ(store.GetUserToken(), token) << "the same for every user";
  EXPECT_NE(store.GetUserTokenComplete(), complete);

  EXPECT_FALSE(store.IsRunningTask());
  store.TasksRunning = 1;
  EXPECT_TRUE(store.IsRunningTask());
  store.TasksRunning = 0;
  EXPECT_FALSE(store.IsRunningTask());

  EXPECT_EQ(store.DataBaseURL(), std::string(TestHostPath) + "ke_DataBase.php");
  EXPECT_EQ(&store.WebRequest(), &store.WebRequest());
  EXPECT_EQ(store.WebRequest().instanceReference.Get(), &store);
}

// RecordUpdate() is a plain function without state of its own, so it reaches the test's vector
// through this pointer. It must be set for as long as the function is registered.
std::vector<std::string>* updates = nullptr;
void RecordUpdate(const std::shared_ptr<LoginUserInfo>& info) {
  updates->push_back(info ? info->LoginName : "<none>");
}

// Stands for a listener that is a component, registered with its object and a member function.
struct ProfileWindow : engine::Component {
  int seen = 0;
  void OnUpdate(const std::shared_ptr<LoginUserInfo>&) { ++seen; }
};

TEST_F(DataStoreTest, OnUpdateDataIsOneMulticastEventPerProcess) {
  std::vector<std::string> seen;
  updates = &seen;
  ke_DataBase& store = CreateStore();
  store.FireUpdateData();  // no listeners: nothing happens

  OnUpdateDataEvent& event = ke_DataBase::OnUpdateData();
  event.Add(&RecordUpdate);
  event.Add(&RecordUpdate);
  store.FireUpdateData();
  EXPECT_EQ(seen, (std::vector<std::string>{"<none>", "<none>"})) << "added twice runs twice";

  seen.clear();
  event.Remove(&RecordUpdate);
  // Signing in does not fire the event by itself: the one entry below comes from the explicit call
  // and the one registration left.
  store.OnLogin(User("alice"));
  store.FireUpdateData();
  EXPECT_EQ(seen, (std::vector<std::string>{"alice"})) << "removal removes one registration";

  auto& window = engine->CreateGameObject("Profile").AddComponent<ProfileWindow>();
  event.Add(&window, &ProfileWindow::OnUpdate);
  // The event belongs to the process, not to a store object.
  engine->Destroy(store.GetGameObject());
  Step();
  ke_DataBase& second = CreateStore();
  EXPECT_EQ(&ke_DataBase::OnUpdateData(), &event);
  second.FireUpdateData();
  EXPECT_EQ(window.seen, 1);
  EXPECT_EQ(seen.size(), 2U);

  {
    // This engine is never made current; its event is asked for by passing it in.
    engine::Engine other;
    EXPECT_TRUE(ke_DataBase::OnUpdateData(other).Empty()) << "engines do not share it";
  }
  // Emptied before the pointer is reset and `seen` goes out of scope, so no listener can write to
  // a vector that is gone.
  event.Clear();
  updates = nullptr;
}

}  // namespace
}  // namespace rask::testing
