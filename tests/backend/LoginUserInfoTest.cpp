/*
 * These tests follow a user record from the server's reply, a line of parts separated by "|", into
 * LoginUserInfo and back out into a form. ParseFullData goes by position and is strict about the
 * number of parts, the numeric fields, the status and the purchases: if one of them is wrong,
 * nothing in the record changes. Malformed invitations or metadata cost a warning each and the
 * sign-in goes on. SetNewData then adds the result of a match to the totals, and AddData sends
 * those totals.
 */
#include <gtest/gtest.h>

#include "backend/LoginUserInfo.h"
#include "platform/engine/Engine.h"
#include "protocol/UserRecord.h"

namespace rask {
namespace {

std::vector<std::string> Parts(std::string_view text) { return protocol::SplitRecordParts(text); }

// Counted from 0, part 9 is the friend list, 13 the invitations, 14 the purchases and 15 the
// metadata. Purchases are pairs of type and ID closed by "-", so "0,3-1,7-" is weapon 3 and weapon
// camo 7.
constexpr const char* Typical =
    "success|alice|Ally|10|5|300|3600|2|42|bob/carol|1500|1.2.3.4|12|3,9|0,3-1,7-|"
    R"({"rawData":{"WeaponsLoadouts":"ak","ClassKit":2}})";

TEST(LoginUserInfo, NewRecordHasTheDefaults) {
  const LoginUserInfo user;
  EXPECT_EQ(user.ID, 0);
  EXPECT_EQ(user.UserStatus, LoginUserInfo::Status::NormalUser);
  EXPECT_FALSE(user.metaData.has_value());
  EXPECT_FALSE(user.Clan.has_value());
  EXPECT_FALSE(user.ShopData.has_value());
  EXPECT_TRUE(user.FriendList.empty());
}

TEST(LoginUserInfo, ParseFullDataReadsSixteenAndMoreParts) {
  // The second text has 18 parts; what follows the sixteenth is ignored.
  for (std::string text : {std::string(Typical), std::string(Typical) + "|extra|parts"}) {
    LoginUserInfo user;
    ASSERT_TRUE(user.ParseFullData(Parts(text)).IsOk()) << text;
    EXPECT_EQ(user.LoginName, "alice");
    EXPECT_EQ(user.NickName, "Ally");
    EXPECT_EQ(user.Kills, 10);
    EXPECT_EQ(user.Deaths, 5);
    EXPECT_EQ(user.Score, 300);
    EXPECT_EQ(user.PlayTime, 3600);
    EXPECT_EQ(user.UserStatus, LoginUserInfo::Status::Moderator);
    EXPECT_TRUE(user.IsStaff());
    EXPECT_EQ(user.ID, 42);
    EXPECT_EQ(user.FriendList, (std::vector<std::string>{"bob", "carol"}));
    EXPECT_EQ(user.Coins, 1500);
    EXPECT_EQ(user.SavedIP, "1.2.3.4");
    ASSERT_TRUE(user.ShopData.has_value());
    EXPECT_EQ(user.ShopData->Line(), "0,3-1,7-");
    EXPECT_TRUE(user.ShopData->Owns(ShopItemType::Weapon, 3));
    EXPECT_TRUE(user.ShopData->Owns(ShopItemType::WeaponCamo, 7));
    // Ownership goes by type and ID together: 7 was bought as a camo, not as a weapon.
    EXPECT_FALSE(user.ShopData->Owns(ShopItemType::Weapon, 7));
    ASSERT_TRUE(user.metaData.has_value());
    EXPECT_EQ(user.metaData->rawData.WeaponsLoadouts, "ak");
    EXPECT_EQ(user.metaData->rawData.ClassKit, 2);
    EXPECT_TRUE(user.IP.empty());         // the sign-in's to set
    EXPECT_FALSE(user.Clan.has_value());  // likewise
  }
}

TEST(LoginUserInfo, EmptyMetaDataGivesTheNewRecordJson) {
  LoginUserInfo user;
  // The line ends in three empty parts, 13 to 15. The split has to keep them, or the record would
  // fall short of sixteen parts.
  ASSERT_TRUE(user.ParseFullData(Parts("success|bob||0|0|0|0|0|7||0||-1|||")).IsOk());
  // Empty metadata still gives a value, filled with defaults, unlike a new record, where there is
  // none.
  ASSERT_TRUE(user.metaData.has_value());
  EXPECT_EQ(user.metaData->ToString(), R"({"rawData":{"WeaponsLoadouts":"","ClassKit":0}})");
  EXPECT_EQ(ke_UserMetaData{}.ToString(), R"({"rawData":{"WeaponsLoadouts":"","ClassKit":0}})");
  EXPECT_TRUE(user.FriendList.empty());
  EXPECT_TRUE(user.ShopData->Purchases().empty());
}

TEST(LoginUserInfo, MalformedRecordLeavesTheRecordUntouched) {
  LoginUserInfo user;
  // Starts from a filled record, so that a field taken over before the parse failed would show up
  // below.
  ASSERT_TRUE(user.ParseFullData(Parts(Typical)).IsOk());
  // The coins of 3000000000 exceed 2147483647, the largest signed 32-bit number, and are refused,
  // not cut down to it.
  const char* malformed[] = {
      "success|eve|Eve|1|1|1|1|0|9||0||-1||",            // 15 parts
      "success|eve|Eve|1|1|1|1|0|x||0||-1|||",           // ID not a number
      "success|eve|Eve|1|1|1|1|9|9||0||-1|||",           // status 9
      "success|eve|Eve|1|1|1|1|0|9||3000000000||-1|||",  // coins out of range
      "success|eve|Eve|1|1|1|1|0|9|x/y|0||-1||7-|",      // purchases malformed
  };
  for (const char* text : malformed) {
    EXPECT_FALSE(user.ParseFullData(Parts(text)).IsOk()) << text;
    EXPECT_EQ(user.LoginName, "alice") << text;
    EXPECT_EQ(user.Kills, 10) << text;
    EXPECT_EQ(user.FriendList.size(), 2u) << text;
  }
  // An empty list has to be turned down before any part is read.
  EXPECT_FALSE(user.ParseFullData({}).IsOk());
}

TEST(LoginUserInfo, MalformedInvitationsOrMetaDataSignInWithOneWarningEach) {
  // The warnings go to the log of the engine in scope, so this test needs one.
  engine::Engine engine;
  engine::Engine::Scope scope(engine);
  LoginUserInfo user;
  // The "x" among the invitations is not a number, and rawData is a text where an object belongs.
  // The purchases between them are well formed and must still arrive.
  ASSERT_TRUE(user.ParseFullData(Parts("success|eve|Eve|1|1|1|1|0|9|x/y|0||-1|3,x|0,3-|{\"rawData\":\"no\"}"))
                  .IsOk());
  EXPECT_EQ(user.LoginName, "eve");
  EXPECT_EQ(user.FriendList, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(user.ShopData->Owns(ShopItemType::Weapon, 3));
  ASSERT_TRUE(user.metaData.has_value());
  EXPECT_EQ(user.metaData->ToString(), ke_UserMetaData{}.ToString());

  std::vector<std::string> warnings;
  for (const engine::LogLine& line : engine.GetLog().Lines()) {
    if (line.Level == engine::LogLevel::Warning) warnings.push_back(line.Text);
  }
  // Exactly two warnings, in the order of the parts, and each names the part it is about.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("part 13"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("part 15"), std::string::npos) << warnings[1];
}

TEST(LoginUserInfo, SetFriendsKeepsTheListForAnEmptyLine) {
  LoginUserInfo user;
  user.SetFriends("");
  EXPECT_TRUE(user.FriendList.empty());
  user.SetFriends("bob/carol");
  EXPECT_EQ(user.FriendList, (std::vector<std::string>{"bob", "carol"}));
  // An empty line leaves the list alone, so it cannot be used to remove the last friend.
  user.SetFriends("");
  EXPECT_EQ(user.FriendList.size(), 2u);
  user.SetFriends("dave//");
  // Empty names between and after slashes are kept: "dave//" gives three entries.
  EXPECT_EQ(user.FriendList, (std::vector<std::string>{"dave", "", ""}));
}

TEST(LoginUserInfo, SetNewDataAddsOneMatchAndAddDataSendsTotals) {
  LoginUserInfo user;
  user.Score = 100;
  user.Kills = 5;
  user.Deaths = 3;
  // The arguments are score, kills and deaths of one match: 100 + 10, 5 + 2 and 3 + 1.
  user.SetNewData(10, 2, 1);
  EXPECT_EQ(user.Score, 110);
  EXPECT_EQ(user.Kills, 7);
  EXPECT_EQ(user.Deaths, 4);
  protocol::Form form;
  form.Add("first", "x");
  protocol::Form& same = user.AddData(form);
  EXPECT_EQ(&same, &form);
  // The totals go after the fields already in the form, not the numbers of the last match.
  EXPECT_EQ(form.Encode(), "first=x&kills=7&deaths=4&score=110");

  user.Score = INT32_MAX - 1;
  user.SetNewData(10, 0, 0);
  EXPECT_EQ(user.Score, INT32_MAX);  // stops at the limit instead of wrapping negative
}

TEST(UserMetaData, FromJsonKeepsDefaultsForMissingMembers) {
  const auto meta = ke_UserMetaData::FromJson(R"({"rawData":{"WeaponsLoadouts":"x|y"}})");
  ASSERT_TRUE(meta.IsOk());
  EXPECT_EQ(meta.Value().rawData.WeaponsLoadouts, "x|y");
  EXPECT_EQ(meta.Value().rawData.ClassKit, 0);
  EXPECT_EQ(meta.Value().ToString(), R"({"rawData":{"WeaponsLoadouts":"x\u007cy","ClassKit":0}})");
  EXPECT_FALSE(ke_UserMetaData::FromJson("not json").IsOk());
}

}  // namespace
}  // namespace rask
