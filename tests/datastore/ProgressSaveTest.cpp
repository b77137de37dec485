/*
 * Checks how progress, metadata and single values travel from the data store to the server.
 * SaveData adds to the player's record at once and posts the new totals, not the differences;
 * isSavingData marks the progress save in flight, and calls made meanwhile are merged into one
 * follow-up sent after its reply. TasksRunning covers a progress save until it ends by reply,
 * failure or being stopped, whereas value saves report through their callback instead.
 */
#include <gtest/gtest.h>

#include "datastore/SavesFixture.h"
#include "protocol/MetaDataJson.h"

namespace rask::testing {
namespace {

using engine::LogLevel;

TEST_F(SavesTest, ProgressSaveSendsTheNewTotalsInFieldOrder) {
  // The arguments are score, kills and deaths to add: 100 + 10, 5 + 2 and 3 + 1 give the 110, 7
  // and 4 sent.
  const auto handle = store.SaveData(10, 2, 1);
  ASSERT_TRUE(handle.has_value());
  EXPECT_TRUE(handle->IsRunning());
  ASSERT_EQ(http->Requests().size(), 1U);
  const net::RecordedRequest& sent = http->Requests().back();
  EXPECT_EQ(sent.Method, net::Method::Post);
  EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_DataBase.php");
  EXPECT_EQ(sent.Fields, Fields({{"kills", "7"},
                                 {"deaths", "4"},
                                 {"score", "110"},
                                 {"name", "alice"},
                                 {"typ", "1"},
                                 {"hash", Hash("alice")}}));
  EXPECT_EQ(store.TasksRunning, 1);
  EXPECT_TRUE(store.isSavingData);
}

TEST_F(SavesTest, SavesDuringAFlightGoOnceMoreAfterItsReplyWithTheNewestTotals) {
  store.SaveData(10, 2, 1);
  // Neither of these two calls sends: they raise the record from 110 to 115 and 116, and the reply
  // to the first save then triggers one request with the sum.
  store.SaveData(5, 1, 1);
  store.SaveData(1, 0, 0);
  EXPECT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(user->Score, 116);
  EXPECT_EQ(store.TasksRunning, 1);

  Answer(http->Last(), "success");
  ASSERT_EQ(http->Requests().size(), 2U) << "one more save for both that came meanwhile";
  EXPECT_EQ(http->Requests().back().Fields, Fields({{"kills", "8"},
                                                    {"deaths", "5"},
                                                    {"score", "116"},
                                                    {"name", "alice"},
                                                    {"typ", "1"},
                                                    {"hash", Hash("alice")}}));
  EXPECT_EQ(store.TasksRunning, 1);
  EXPECT_TRUE(store.IsRunningTask()) << "the end of a match waits for the newest totals too";
  EXPECT_TRUE(store.isSavingData);

  // A failed save still sends what came during its flight.
  store.SaveData(4, 0, 0);
  ASSERT_TRUE(Fail(http->Last(), net::TransportError::Timeout));
  ASSERT_EQ(http->Requests().size(), 3U);
  EXPECT_EQ(http->Requests().back().Field("score"), "120");
  Answer(http->Last(), "success");
  EXPECT_EQ(http->Requests().size(), 3U);
  EXPECT_EQ(store.TasksRunning, 0);
  EXPECT_FALSE(store.isSavingData);
  // Three saves but two events: the second save timed out, and the third, with 116 + 4 = 120,
  // succeeded like the first.
  EXPECT_EQ(updates(), 2);
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Info, "<color=green>User data save!</color>"));
}

TEST_F(SavesTest, EveryProgressReplyEndsTheSave) {
  struct Case {
    const char* body;
    long status;
    bool transport;
    int events;
    LogLevel level;
    const char* logged;
  };
  // The columns are the reply body, the HTTP status, whether the transport fails instead, the
  // expected update events, and the level and text logged. A refusal that arrives with status 200
  // is logged as Info, not as an error.
  const Case cases[] = {
      {"success", 200, false, 1, LogLevel::Info, "User data save!"},
      {"error: bad hash", 200, false, 0, LogLevel::Info, "error: bad hash"},
      {"success", 500, false, 0, LogLevel::Error, "HTTP/1.1 500"},
      {"", 200, true, 0, LogLevel::Error, "Cannot connect to destination host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " " + std::to_string(c.status));
    // The count is static, so it is cleared for each case. The save of the case before must have
    // ended too, or this SaveData would wait behind it instead of sending.
    updates() = 0;
    store.SaveData(1, 1, 1);
    ASSERT_EQ(store.TasksRunning, 1);
    if (c.transport) {
      ASSERT_TRUE(Fail(http->Last(), net::TransportError::CannotConnect));
    } else {
      Answer(http->Last(), c.body, c.status);
    }
    EXPECT_EQ(store.TasksRunning, 0);
    EXPECT_FALSE(store.isSavingData);
    EXPECT_EQ(updates(), c.events);
    EXPECT_TRUE(engine->GetLog().Contains(c.level, c.logged));
  }
  // The record keeps the totals whatever the server said.
  EXPECT_EQ(user->Score, 104);
}

TEST_F(SavesTest, GuestsAndSignedOutPlayersSendNoProgress) {
  store.SetIsGuest(true);
  EXPECT_FALSE(store.SaveData(10, 2, 1).has_value());
  store.SaveData();
  EXPECT_EQ(user->Score, 100);

  store.SetIsGuest(false);
  store.SignOut();
  EXPECT_FALSE(store.SaveData(10, 2, 1).has_value());
  EXPECT_EQ(store.LocalUser->Score, 0);
  EXPECT_TRUE(http->Requests().empty());
  EXPECT_EQ(store.TasksRunning, 0);
}

TEST_F(SavesTest, ASaveStoppedWithItsObjectGivesBackItsPlace) {
  store.SaveData(10, 2, 1);
  ASSERT_EQ(store.TasksRunning, 1);
  // Switching the object off stops its running save, which must still return its count and flag;
  // otherwise later saves would keep waiting for a reply that no longer comes.
  store.GetGameObject().SetActive(false);
  EXPECT_EQ(store.TasksRunning, 0);
  EXPECT_FALSE(store.isSavingData);
  EXPECT_EQ(http->CancelledCount(), 1U);
}

TEST_F(SavesTest, MetaDataIsSavedUnderMetaAndCallsBackWhateverTheReply) {
  user->metaData = ke_UserMetaData{};
  user->metaData->rawData = {"AK|M4", 2};
  // 500 has to come first: the log keeps its entries, so after a good pass the saved message would
  // still be found when the failed pass expects none.
  for (const long status : {500L, 200L}) {
    SCOPED_TRACE(status);
    int calls = 0;
    store.SaveUserMetaData([&calls] { ++calls; });
    const net::RecordedRequest sent = http->Requests().back();
    EXPECT_EQ(sent.Fields, Fields({{"hash", Hash("42")},
                                   {"typ", "8"},
                                   {"name", "42"},
                                   {"key", "meta"},
                                   {"data", protocol::FormatMetaData({"AK|M4", 2})}}));
    EXPECT_EQ(store.TasksRunning, 0) << "value saves are not counted";
    EXPECT_EQ(calls, 0);
    // An HTTP error is a failure before the body is read.
    Answer(http->Last(), "save", status);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine->GetLog().Contains(LogLevel::Info, "meta value saved!"), status == 200);
  }
  EXPECT_TRUE(engine->GetLog().Contains(LogLevel::Error, "HTTP/1.1 500"));
}

TEST_F(SavesTest, SaveValueTakesTextOnly) {
  int calls = 0;
  // A number is turned down before sending, and the caller learns of it through the returned
  // status alone, without a callback.
  const Status number = store.SaveValue("level", std::int64_t{3}, [&calls] { ++calls; });
  ASSERT_FALSE(number.IsOk());
  EXPECT_EQ(number.Err().Code, ErrorCode::Invalid);
  EXPECT_TRUE(http->Requests().empty());
  EXPECT_EQ(calls, 0);

  EXPECT_TRUE(store.SaveValue("level", "three", [&calls] { ++calls; }).IsOk());
  ASSERT_EQ(http->Requests().size(), 1U);
  EXPECT_EQ(http->Requests().back().Field("data"), "three");
}

TEST_F(DataStoreTest, ValuesWithoutASignedInPlayerAreNotSentButCallBack) {
  // No login has happened in this fixture, so LocalUser is null. Unlike a value of the wrong type,
  // a missing player still triggers the callback, once for the value and once for the metadata;
  // the call without a callback must get through as well.
  ke_DataBase& store = CreateStore();
  ASSERT_EQ(store.LocalUser, nullptr);
  int calls = 0;
  const Status status = store.SaveValue("level", "three", [&calls] { ++calls; });
  EXPECT_EQ(status.Err().Code, ErrorCode::NotFound);
  store.SaveUserMetaData([&calls] { ++calls; });
  store.SaveUserMetaData();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(http->Requests().empty());
}

}  // namespace
}  // namespace rask::testing
