// The clan record's basic-information fetch against the fake HTTP client.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BackendFixture.h"
#include "backend/ke_ClanRecord.h"
#include "platform/crypto/Crypto.h"

namespace rask::testing {
namespace {

// Adds nothing to Component; it exists so that the fetch has an owner to run on.
class TaskHost : public engine::Component {};

class ClanRecordFetch : public BackendTest {
 protected:
  // Runs the fetch on a component and reports whether it has finished.
  engine::TaskHandle Fetch(std::int32_t accountId) {
    // The fetch runs up to its first request at once, so callers can read http->Last() without
    // stepping.
    return host->StartTask(ke_ClanRecord::Of(*engine).GetClanBasicInfo(accountId));
  }

  // Initialised after the BackendTest base, which has created the engine by then.
  TaskHost* host = &engine->CreateGameObject("Host").AddComponent<TaskHost>();
};

TEST_F(ClanRecordFetch, FillsTheNameAndThePlayersRole) {
  UserClanRecord fromRecord;
  fromRecord.ClanID = 7;
  fromRecord.Invitations = {3, 9};
  ke_ClanRecord& clan = ke_ClanRecord::Of(*engine);
  clan.Reset(&fromRecord);
  engine::TaskHandle fetch = Fetch(42);
  ASSERT_TRUE(fetch.IsRunning());

  auto info = http->Last();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Url(), std::string(TestHost) + "/ke_Clan.php");
  // The hash here covers the secret alone, with no id in front of it.
  EXPECT_EQ(info->Fields(),
            (net::FormFields{{"type", "1"}, {"hash", crypto::Md5Hex(TestSecret)}, {"clanID", "7"}}));
  ASSERT_TRUE(Answer(info, "success|7|Wolves|We hunt|1200|3|42"));
  // The member list is requested only after the clan reply has been accepted, so Last() now
  // returns a second request.
  auto members = http->Last();
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(net::FieldValue(members->Fields(), "type"), "3");
  // The role comes from the row whose first field is the account passed to Fetch: row 42 has 2 in
  // its fourth field, giving Commander, while Bob's 0 is ignored.
  ASSERT_TRUE(Answer(members, "success\n42|alice|Alice|2|100\n43|bob|Bob|0|10\n"));
  EXPECT_FALSE(fetch.IsRunning());
  EXPECT_EQ(clan.Name, "Wolves");
  EXPECT_EQ(clan.Role, ClanRole::Commander);
  EXPECT_TRUE(clan.HasBasicInfo);
  // The invitations came from Reset and must survive the fetch.
  EXPECT_EQ(clan.Invitations, (std::vector<std::int32_t>{3, 9}));
}

TEST_F(ClanRecordFetch, AlwaysFinishes) {
  ke_ClanRecord& clan = ke_ClanRecord::Of(*engine);
  clan.Reset(nullptr);
  EXPECT_FALSE(Fetch(42).IsRunning()) << "no clan: nothing to ask";
  EXPECT_TRUE(http->Requests().empty());

  UserClanRecord fromRecord;
  fromRecord.ClanID = 7;
  // The first pass fails in transport and the second gets a reply that is no clan record. Both
  // must end the task and leave the record unfilled, and Reset gives each pass the same starting
  // state.
  for (int failure = 0; failure < 2; ++failure) {
    clan.Reset(&fromRecord);
    engine::TaskHandle fetch = Fetch(42);
    if (failure == 0) {
      ASSERT_TRUE(Fail(http->Last(), net::TransportError::CannotConnect));
    } else {
      ASSERT_TRUE(Answer(http->Last(), "<html>not a clan</html>"));
    }
    EXPECT_FALSE(fetch.IsRunning());
    EXPECT_EQ(clan.Name, "");
    EXPECT_FALSE(clan.HasBasicInfo);
  }
}

}  // namespace
}  // namespace rask::testing
