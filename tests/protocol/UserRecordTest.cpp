/*
 * Exercises the sign-in record, a line of sixteen bar-separated parts, and the JSON metadata held
 * in its last part. The parser treats damage in two ways: a bad core value rejects the whole
 * record, while bad clan invitations or metadata fall back to defaults and leave a warning. The
 * formatter is held to the reverse path: what it writes must parse back to an equal record, and
 * text that could not be split back is refused. Separate cases cover the metadata parser and
 * formatter alone.
 */
#include <gtest/gtest.h>

#include "protocol/MetaDataJson.h"
#include "protocol/UserRecord.h"

namespace rask::protocol {
namespace {

// Counting from 0, part 0 is the token, part 8 the ID, part 13 the clan invitations, part 14 the
// purchases and part 15 the metadata. Warnings name parts by these indexes.
constexpr const char* TypicalRecord =
    "success|alice|Ally|10|5|300|3600|1|42|bob/carol|1500|1.2.3.4|12|3,,9|0,3-1,7-|"
    R"({"rawData":{"WeaponsLoadouts":"ak,m4","ClassKit":2}})";

TEST(UserRecord, ParsesEveryPart) {
  const auto parsed = ParseUserRecord(std::string_view(TypicalRecord));
  ASSERT_TRUE(parsed.IsOk()) << parsed.ErrorText();
  const UserRecord& r = parsed.Value();
  EXPECT_EQ(r.LoginName, "alice");
  EXPECT_EQ(r.NickName, "Ally");
  EXPECT_EQ(r.Kills, 10);
  EXPECT_EQ(r.Deaths, 5);
  EXPECT_EQ(r.Score, 300);
  EXPECT_EQ(r.PlayTime, 3600);
  EXPECT_EQ(r.Status, AccountStatus::Admin);
  EXPECT_EQ(r.ID, 42);
  EXPECT_EQ(r.Friends, (std::vector<std::string>{"bob", "carol"}));
  EXPECT_EQ(r.Coins, 1500);
  EXPECT_EQ(r.SavedIP, "1.2.3.4");
  EXPECT_EQ(r.ClanID, 12);
  // The text is "3,,9": the empty item between the commas is dropped, not read as 0 or treated as
  // an error.
  EXPECT_EQ(r.ClanInvitations, (std::vector<std::int32_t>{3, 9}));
  // The purchases part is kept twice, as the text received and as the decoded list.
  EXPECT_EQ(r.PurchasesLine, "0,3-1,7-");
  EXPECT_EQ(r.Purchases, (std::vector<ke_ShopPurchase>{{0, 3}, {1, 7}}));
  EXPECT_EQ(r.MetaData, (MetaDataFields{"ak,m4", 2}));
}

TEST(UserRecord, ExtraPartsAreIgnoredAndEmptyPartsAccepted) {
  // This has exactly sixteen parts, five of them empty after the name: nick, friends, address and
  // the last three except that clan -1 precedes them. Empty text is accepted there, though not for
  // the numbers.
  const auto minimal = ParseUserRecord(std::string_view("success|bob||0|0|0|0|0|7||0||-1|||"));
  ASSERT_TRUE(minimal.IsOk()) << minimal.ErrorText();
  EXPECT_TRUE(minimal.Value().Friends.empty());
  EXPECT_TRUE(minimal.Value().ClanInvitations.empty());
  EXPECT_TRUE(minimal.Value().Purchases.empty());
  EXPECT_EQ(minimal.Value().MetaDataJson, "");
  // Parts after the sixteenth are ignored, so a sender can append new ones without breaking this
  // parser.
  const auto longer = ParseUserRecord(std::string_view("success|bob||0|0|0|0|0|7||0||-1|||{}|extra|more"));
  ASSERT_TRUE(longer.IsOk()) << longer.ErrorText();
  EXPECT_EQ(longer.Value().MetaDataJson, "{}");
}

TEST(UserRecord, MalformedRecordsAreRejectedWhole) {
  // Each starts from a good 16-part record and breaks one thing.
  struct Case {
    const char* Why;
    const char* Text;
  };
  // The first case lacks just the final bar. Malformed purchases reject the record, unlike
  // malformed invitations in the next test. Status 4 and -1 are valid integers, so they show that
  // the range is checked as well as the syntax.
  const Case cases[] = {
      {"15 parts", "success|bob||0|0|0|0|0|7||0||-1||"},
      {"empty text", ""},
      {"kills not a number", "success|bob||x|0|0|0|0|7||0||-1|||"},
      {"deaths out of range", "success|bob||0|2147483648|0|0|0|7||0||-1|||"},
      {"play time decimal", "success|bob||0|0|0|1.5|0|7||0||-1|||"},
      {"status 4", "success|bob||0|0|0|0|4|7||0||-1|||"},
      {"status -1", "success|bob||0|0|0|0|-1|7||0||-1|||"},
      {"id empty", "success|bob||0|0|0|0|0|||0||-1|||"},
      {"coins not a number", "success|bob||0|0|0|0|0|7||many||-1|||"},
      {"clan not a number", "success|bob||0|0|0|0|0|7||0||none|||"},
      {"purchases malformed", "success|bob||0|0|0|0|0|7||0||-1||7-|"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseUserRecord(std::string_view(c.Text));
    EXPECT_FALSE(parsed.IsOk()) << c.Why;
    // EXPECT does not stop the test, so this guard keeps the error from being read out of a
    // successful result.
    if (!parsed.IsOk()) {
      EXPECT_EQ(parsed.Err().Code, ErrorCode::Invalid) << c.Why;
      EXPECT_FALSE(parsed.ErrorText().empty()) << c.Why;
    }
  }
}

TEST(UserRecord, MalformedInvitationsOrMetaDataAreReadAsDefaultsWithAWarning) {
  // One bad stored value must not make every later sign-in fail.
  struct Case {
    const char* Why;
    const char* Text;
    std::vector<std::int32_t> Invitations;
    MetaDataFields MetaData;
    std::vector<const char*> WarnedParts;
  };
  // The fallback covers a whole part: "3,x,9" gives no invitations, not 3 and 9, and a ClassKit
  // sent as a string also discards the readable loadout "ak". The space after the number in "part
  // 13 " makes the search match the complete number.
  const Case cases[] = {
      {"invitation not a number", "success|bob||0|0|0|0|0|7||0||-1|3,x,9||", {}, {}, {"part 13 "}},
      {"invitation out of range", "success|bob||0|0|0|0|0|7||0||-1|2147483648||", {}, {}, {"part 13 "}},
      {"metadata not JSON", "success|bob||0|0|0|0|0|7||0||-1|4||{oops", {4}, {}, {"part 15 "}},
      {"metadata kit not a number",
       R"(success|bob||0|0|0|0|0|7||0||-1|||{"rawData":{"ClassKit":"2","WeaponsLoadouts":"ak"}})",
       {},
       {},
       {"part 15 "}},
      {"both", "success|bob||0|0|0|0|0|7||0||-1|x|0,3-|[]", {}, {}, {"part 13 ", "part 15 "}},
      {"sound", "success|bob||0|0|0|0|0|7||0||-1|3,,9||{}", {3, 9}, {}, {}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseUserRecord(std::string_view(c.Text));
    ASSERT_TRUE(parsed.IsOk()) << c.Why << ": " << parsed.ErrorText();
    const UserRecord& r = parsed.Value();
    EXPECT_EQ(r.LoginName, "bob") << c.Why;
    EXPECT_EQ(r.ID, 7) << c.Why;
    EXPECT_EQ(r.ClanInvitations, c.Invitations) << c.Why;
    EXPECT_EQ(r.MetaData, c.MetaData) << c.Why;
    // The stored text is kept even when it cannot be parsed, so "{oops" is still there beside the
    // default fields.
    EXPECT_EQ(r.MetaDataJson, SplitRecordParts(c.Text)[15]) << c.Why;  // the text as sent
    // This must be an ASSERT because the loop below indexes Warnings by the expected count.
    ASSERT_EQ(r.Warnings.size(), c.WarnedParts.size()) << c.Why;
    for (std::size_t i = 0; i < c.WarnedParts.size(); ++i) {
      EXPECT_NE(r.Warnings[i].find(c.WarnedParts[i]), std::string::npos) << c.Why << ": " << r.Warnings[i];
    }
  }
}

TEST(UserRecord, FormatThenParseGivesTheRecordBack) {
  UserRecord record;
  record.LoginName = "alice";
  record.NickName = "Ally \xc3\xa9";
  record.Kills = 10;
  // The largest accepted value; one more is rejected in the malformed cases above.
  record.Deaths = INT32_MAX;
  record.Score = -5;
  record.PlayTime = 3600;
  record.Status = AccountStatus::Moderator;
  record.ID = 42;
  // An empty name between two friends must survive the round trip, in contrast to clan
  // invitations, where empty items are dropped.
  record.Friends = {"bob", "", "carol"};
  record.Coins = 1500;
  record.SavedIP = "::1";
  record.ClanID = -1;
  record.ClanInvitations = {3, 9};
  record.Purchases = {{0, 3}, {1, 7}};
  // The parser fills the text and the list from the same part, so both must be set, and must
  // agree, for the final comparison to hold. The same goes for the two metadata members below.
  record.PurchasesLine = "0,3-1,7-";
  record.MetaDataJson = FormatMetaData({"ak|m4", 2});
  record.MetaData = {"ak|m4", 2};

  const auto line = FormatUserRecord(record);
  ASSERT_TRUE(line.IsOk()) << line.ErrorText();
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(line.Value().rfind("success|alice|", 0), 0u);
  const auto parsed = ParseUserRecord(std::string_view(line.Value()));
  ASSERT_TRUE(parsed.IsOk()) << parsed.ErrorText();
  EXPECT_EQ(parsed.Value(), record);
  EXPECT_EQ(parsed.Value().MetaData.WeaponsLoadouts, "ak|m4");
}

TEST(UserRecord, FormatBarsInMetaDataAreEscapedNotCut) {
  UserRecord record;
  // The bar sits raw in the JSON text here. Written as is, it would add a seventeenth part and cut
  // the JSON, so it must leave in an escaped form that the JSON parser turns back into a bar.
  record.MetaDataJson = R"({"rawData":{"WeaponsLoadouts":"a|b","ClassKit":0}})";
  const auto line = FormatUserRecord(record);
  ASSERT_TRUE(line.IsOk());
  EXPECT_EQ(SplitRecordParts(line.Value()).size(), UserRecordParts);
  const auto parsed = ParseUserRecord(std::string_view(line.Value()));
  ASSERT_TRUE(parsed.IsOk()) << parsed.ErrorText();
  EXPECT_EQ(parsed.Value().MetaData.WeaponsLoadouts, "a|b");
}

TEST(UserRecord, FormatRefusesTextThatCannotBeSplitBack) {
  // Plain parts have no escape, so a bar is refused. A slash is refused in a friend's name because
  // "a/b" would come back as two friends.
  UserRecord bar;
  bar.NickName = "a|b";
  EXPECT_FALSE(FormatUserRecord(bar).IsOk());
  UserRecord slash;
  slash.Friends = {"a/b"};
  EXPECT_FALSE(FormatUserRecord(slash).IsOk());
}

TEST(MetaData, NewRecordJsonIsExact) {
  EXPECT_EQ(FormatMetaData({}), R"({"rawData":{"WeaponsLoadouts":"","ClassKit":0}})");
  // The constant must equal what the formatter gives for default fields, so changing either one
  // means changing both.
  EXPECT_EQ(FormatMetaData({}), NewRecordMetaDataJson);
}

TEST(MetaData, ParseKeepsDefaultsForMissingMembers) {
  struct Case {
    const char* Json;
    MetaDataFields Expected;
  };
  const Case cases[] = {
      {"{}", {}},
      {R"({"rawData":{}})", {}},
      {R"({"rawData":null})", {}},
      {R"({"rawData":{"ClassKit":3}})", {"", 3}},
      {R"({"rawData":{"WeaponsLoadouts":"x"}})", {"x", 0}},
      {R"({"rawData":{"WeaponsLoadouts":null,"ClassKit":-1}})", {"", -1}},
      {R"( {"other":1,"rawData":{"ClassKit":1,"more":[1,2]}} )", {"", 1}},
      {R"({"rawData":{"WeaponsLoadouts":"a\u007cb","ClassKit":0}})", {"a|b", 0}},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseMetaData(c.Json);
    ASSERT_TRUE(parsed.IsOk()) << c.Json << ": " << parsed.ErrorText();
    EXPECT_EQ(parsed.Value(), c.Expected) << c.Json;
  }
  // Missing is tolerated but a wrong type is not: a null rawData passes above, while an array
  // fails, as does null in place of the outer object. 3000000000 is beyond the 32-bit range.
  for (const char* bad :
       {"", "[]", "null", "\"text\"", R"({"rawData":[]})", R"({"rawData":{"WeaponsLoadouts":1}})",
        R"({"rawData":{"ClassKit":1.5}})", R"({"rawData":{"ClassKit":3000000000}})"}) {
    EXPECT_FALSE(ParseMetaData(bad).IsOk()) << bad;
  }
}

}  // namespace
}  // namespace rask::protocol
