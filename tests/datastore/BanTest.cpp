/*
 * Follows the periodic ban check from sign-in to reply, along with the user request and the ban
 * form that can also end at the login scene. Signing in schedules the check, simulated time is
 * stepped until a request appears in the recording HTTP layer, and the test answers or fails it by
 * hand. Scene 1 stands for the running game and scene 0 for the login scene. Replies take effect
 * over the following frames, so a Step() comes before the scene is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "datastore/DataStoreFixture.h"
#include "protocol/RequestHash.h"

namespace rask::testing {
namespace {

using net::TransportError;

class BanCheckTest : public DataStoreTest {
 protected:
  // Signs alice in and returns the game time of the sign-in.
  double SignIn() {
    store.OnLogin(User("alice"));
    return engine->GetTime().GameTime();
  }
  // Steps to the next scheduled check and returns its request.
  net::HttpRequestPtr NextCheck(double since, double seconds) {
    StepSecondsSince(since, seconds);
    return http->Find("ke_BanList.php");
  }

  // Initialised after the DataStoreTest base, so what CreateStore() needs from the fixture exists
  // by then.
  ke_DataBase& store = CreateStore();
};

TEST_F(BanCheckTest, FirstCheckAfterCheckBanEachThenEveryCheckBanEach) {
  const double t0 = SignIn();
  // One frame short of the delay; with the call below it pins the first check to the 10 second
  // mark from both sides.
  StepSecondsSince(t0, 10.0 - Frame);
  EXPECT_EQ(http->Requests().size(), 0U) << "nothing before CheckBanEach seconds";

  net::HttpRequestPtr first = NextCheck(t0, 10.0);
  ASSERT_NE(first, nullptr);
  const net::RecordedRequest& sent = http->Requests().back();
  EXPECT_EQ(sent.Method, net::Method::Post);
  EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_BanList.php");
  EXPECT_EQ(sent.Fields, (net::FormFields{{"typ", "1"}, {"name", "alice"}})) << "no hash";

  // Neither "no" nor an empty body changes anything; checks go on on schedule.
  ASSERT_TRUE(Answer(first, "no"));
  // The period runs on from the sign-in and not from the reply, so the second check is due at 20
  // seconds.
  StepSecondsSince(t0, 20.0 - Frame);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 1U);
  net::HttpRequestPtr second = NextCheck(t0, 20.0);
  ASSERT_NE(second, nullptr);
  http->Respond(second, "");
  StepSecondsSince(t0, 30.0);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 3U);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_TRUE(store.IsInvoking("BanComprobation"));
}

TEST_F(BanCheckTest, YesAnywhereSignsThePlayerOutAtTheLoginSceneAndEndsTheChecks) {
  const double t0 = SignIn();
  // The reply is handled; the scene load is requested.
  ASSERT_TRUE(Answer(NextCheck(t0, 10.0), "<p>user is yes-listed</p>"));
  EXPECT_TRUE(engine->GetLog().Contains(engine::LogLevel::Info, "You're banned"));
  Step();
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(ke_DataBase::Instance(), &store) << "the store survives the load";
  EXPECT_FALSE(store.isLogged());
  EXPECT_EQ(store.LocalUser->LoginName, "");
  EXPECT_FALSE(store.IsInvoking("BanComprobation"));

  // The login scene stays: no further check loads it again.
  engine->GetLog().Clear();
  // Had the checks gone on, those at 20, 30, 40, 50 and 60 seconds would raise the count to 6.
  StepSecondsSince(t0, 60.0);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 1U);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_FALSE(engine->GetLog().Contains(engine::LogLevel::Info, "You're banned"));
}

// The reply belongs to the name the request was sent for. Alice's "yes" arrives when bob is signed
// in, and must neither sign him out nor load the login scene.
TEST_F(BanCheckTest, AYesAboutAPlayerWhoSignedOutMeanwhileLeavesTheNextOneAlone) {
  const double t0 = SignIn();
  net::HttpRequestPtr check = NextCheck(t0, 10.0);
  ASSERT_NE(check, nullptr);
  store.SignOut();
  store.OnLogin(User("bob"));
  ASSERT_TRUE(Answer(check, "yes"));
  Step();
  EXPECT_TRUE(store.isLogged());
  EXPECT_EQ(store.LocalUser->LoginName, "bob");
  EXPECT_EQ(ActiveScene(), 1);
}

TEST_F(BanCheckTest, AFailedCheckStopsThePeriodicChecks) {
  struct Case {
    const char* what;
    bool transport;
    long status;
    const char* logged;
  };
  const Case cases[] = {
      {"server unreachable", true, 0, "Cannot connect to destination host"},
      {"HTTP error", false, 500, "500"},
  };
  for (const Case& c : cases) {
    // Signing in again also restarts the checks which the case before has stopped, so one store
    // serves both cases.
    const double t0 = SignIn();
    http->ClearRecord();
    engine->GetLog().Clear();
    net::HttpRequestPtr check = NextCheck(t0, 10.0);
    ASSERT_NE(check, nullptr) << c.what;
    if (c.transport) {
      http->Fail(check, TransportError::CannotConnect);
    } else {
      // A body saying "yes" does not count when the status is an error.
      http->Respond(check, "yes", c.status);
    }
    check.reset();
    Step();
    EXPECT_TRUE(engine->GetLog().Contains(engine::LogLevel::Error, c.logged)) << c.what;
    EXPECT_FALSE(store.IsInvoking("BanComprobation")) << c.what;
    // Time for five more checks passes; the count stays at the one that failed.
    StepSecondsSince(t0, 60.0);
    EXPECT_EQ(RequestsTo("ke_BanList.php"), 1U) << c.what << ": no further checks";
    EXPECT_EQ(ActiveScene(), 1) << c.what << ": the player is not logged out";
    EXPECT_TRUE(store.isLogged()) << c.what;
  }
}

TEST_F(BanCheckTest, SigningInAgainKeepsOneCheckPerPeriod) {
  SignIn();
  // The frame in between makes the second sign-in later than the first. If the old schedule
  // survived, its check would fall due one frame before t1 + 10 and the count would be 2.
  Step();
  const double t1 = SignIn();
  StepSecondsSince(t1, 10.0);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 1U);
}

class BanCheckOffTest : public DataStoreTest {
 protected:
  // The setting is handed to the base constructor, so it is in place before a test creates its
  // store.
  BanCheckOffTest() : DataStoreTest({{"BanComprobationInMid", false}}) {}
};

TEST_F(BanCheckOffTest, NoCheckIsEverSent) {
  ke_DataBase& store = CreateStore();
  store.OnLogin(User("alice"));
  EXPECT_FALSE(store.IsInvoking("BanComprobation"));
  // Long enough for six checks at the 10 second period the tests above run with.
  StepSeconds(60.0);
  EXPECT_EQ(http->Requests().size(), 0U);
}

class ShortPeriodTest : public DataStoreTest {
 protected:
  ShortPeriodTest() : DataStoreTest({{"CheckBanEach", 2}}) {}
};

TEST_F(ShortPeriodTest, CheckBanEachSetsBothTheFirstDelayAndThePeriod) {
  ke_DataBase& store = CreateStore();
  store.OnLogin(User("alice"));
  const double t0 = engine->GetTime().GameTime();
  StepSecondsSince(t0, 2.0 - Frame);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 0U);
  StepSecondsSince(t0, 2.0);
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 1U);
  StepSecondsSince(t0, 6.0);
  // Requests leave at 2, 4 and 6 seconds although none has been answered.
  EXPECT_EQ(RequestsTo("ke_BanList.php"), 3U) << "unanswered checks do not hold up the next ones";
}

TEST_F(BanCheckTest, TheUserRequestNamesTheSignedInUserAndActsLikeTheCheck) {
  SignIn();
  // The argument is ignored: the form below carries alice, the signed-in user.
  store.GetUserInfo("somebody-else");
  ASSERT_EQ(http->Requests().size(), 1U);
  const net::RecordedRequest& sent = http->Requests().back();
  EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_RequestUser.php");
  EXPECT_EQ(sent.Fields, (net::FormFields{{"typ", "2"}, {"name", "alice"}})) << "no hash";

  ASSERT_TRUE(Answer("ke_RequestUser", "yes"));
  Step();
  EXPECT_TRUE(engine->GetLog().Contains(engine::LogLevel::Info, "You banned"));
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_FALSE(store.isLogged());
  EXPECT_FALSE(store.IsInvoking("BanComprobation"));

  // The "yes" ended both session and checks, so a new sign-in is needed before the failure path
  // can show that it cancels them.
  SignIn();
  ASSERT_TRUE(store.IsInvoking("BanComprobation"));
  store.GetUserInfo("alice");
  ASSERT_TRUE(Fail("ke_RequestUser", TransportError::Timeout));
  EXPECT_FALSE(store.IsInvoking("BanComprobation")) << "a failed user request cancels the checks too";
}

// `updates` is how often the data event fires: once for a "success" with a good status, not at all
// otherwise. The scene change does not depend on the outcome, so each row ends at scene 0.
TEST_F(BanCheckTest, BanUserSendsTheFixedFormAndAlwaysLoadsTheLoginScene) {
  struct Case {
    const char* what;
    bool transport;
    const char* body;
    long status;
    const char* logged;
    engine::LogLevel level;
    int updates;
  };
  const Case cases[] = {
      {"stored", false, "success", 200, "Banned", engine::LogLevel::Info, 1},
      {"refused", false, "not allowed", 200, "not allowed", engine::LogLevel::Info, 0},
      {"HTTP error", false, "success", 404, "404", engine::LogLevel::Error, 0},
      {"unreachable", true, "", 0, "Cannot resolve destination host", engine::LogLevel::Error, 0},
  };
  // Static, because a lambda that converts to a plain function pointer cannot capture a local
  // counter.
  static int fired = 0;
  ke_DataBase::OnUpdateData().Add(+[](const std::shared_ptr<LoginUserInfo>&) { ++fired; });
  // One sign-in serves all rows, as the form still names alice after a ban has gone through and
  // the login scene has loaded.
  SignIn();
  for (const Case& c : cases) {
    fired = 0;
    http->ClearRecord();
    engine->GetLog().Clear();
    // The row before ended at scene 0; without going back to scene 1 the final check would pass
    // even if nothing were loaded.
    ASSERT_TRUE(engine->GetScenes().LoadScene(1));
    Step();
    ASSERT_EQ(ActiveScene(), 1);

    store.BanLocalUser("cheating");
    ASSERT_EQ(http->Requests().size(), 1U) << c.what;
    const net::RecordedRequest& sent = http->Requests().back();
    EXPECT_EQ(sent.Url, std::string(TestHostPath) + "ke_Ban.php");
    EXPECT_EQ(sent.Fields, (net::FormFields{{"name", "alice"},
                                            {"reason", "cheating"},
                                            {"myIP", "203.0.113.7"},
                                            {"mBy", "Admin"},
                                            {"type", "1"},
                                            {"hash", protocol::RequestHash("alice", TestSecret)}}))
        << c.what;

    net::HttpRequestPtr request = http->Find("ke_Ban.php");
    if (c.transport) {
      http->Fail(request, TransportError::CannotResolve);
    } else {
      http->Respond(request, c.body, c.status);
    }
    request.reset();
    Step();
    EXPECT_TRUE(engine->GetLog().Contains(c.level, c.logged)) << c.what;
    EXPECT_EQ(fired, c.updates) << c.what;
    // The log and the event are checked after the first step, the scene after one more, which
    // gives the load a frame to happen.
    Step();
    EXPECT_EQ(ActiveScene(), 0) << c.what;
  }
  // Takes the counting listener off the event again, so it does not outlive the test.
  ke_DataBase::OnUpdateData().Clear();
}

}  // namespace
}  // namespace rask::testing
