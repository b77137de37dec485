/*
 * Checks the parsers and formatters of the short text replies: address and version, ban list,
 * support ticket, error number and coin purchase data. Literal bodies show which deviations a
 * parser accepts and which it reports. Where a formatter exists for the same reply, its output is
 * mostly fed back through the parser, so the two must agree on separators and on how text
 * containing a separator is altered.
 */
#include <gtest/gtest.h>

#include "protocol/BanListReply.h"
#include "protocol/CoinPurchaseData.h"
#include "protocol/InitReply.h"
#include "protocol/Replies.h"
#include "protocol/SupportReply.h"

namespace rask::protocol {
namespace {

TEST(InitReply, AddressThenOptionalVersion) {
  struct Case {
    const char* Body;
    InitReply Expected;
  };
  const Case cases[] = {
      {"1.2.3.4|1.0", {"1.2.3.4", "1.0"}},
      {"1.2.3.4|1.0 ", {"1.2.3.4", "1.0 "}},  // kept exact: the version check compares exactly
      {"1.2.3.4|1.0|extra", {"1.2.3.4", "1.0"}},
      {"1.2.3.4|", {"1.2.3.4", ""}},
      {"1.2.3.4", {"1.2.3.4", std::nullopt}},
      {"", {"", std::nullopt}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInitReply(c.Body), c.Expected) << c.Body;
  }
  EXPECT_EQ(ParseInitReply(FormatInitReply("::1", "2.5")), (InitReply{"::1", "2.5"}));
}

TEST(BanListReply, ClassifiesAndReadsEntries) {
  // Of these lines, "short|line" has two of the four parts an entry needs and is the one counted
  // as skipped. The blank line and the padded second token line do not count, and the fifth part
  // of eve's line is dropped.
  const BanListReply listed = ParseBanListReply(
      "result\nbob|cheating|1.2.3.4|Admin\r\n\nshort|line\neve|spam|5.6.7.8|Mod|extra\n result \r\n");
  EXPECT_EQ(listed.Kind, BanListKind::Listed);
  ASSERT_EQ(listed.Entries.size(), 2u);
  EXPECT_EQ(listed.Entries[0], (BanEntry{"bob", "cheating", "1.2.3.4", "Admin"}));
  EXPECT_EQ(listed.Entries[1], (BanEntry{"eve", "spam", "5.6.7.8", "Mod"}));
  EXPECT_EQ(listed.SkippedLines, 1);

  // Only the token line is skipped: an entry that mentions the word is a ban.
  const BanListReply mentions =
      ParseBanListReply("result\nresults|x|y|z\nann|result of a review|9.9.9.9|Admin\nresult|a|b|c\n");
  ASSERT_EQ(mentions.Entries.size(), 3u);
  EXPECT_EQ(mentions.Entries[0].User, "results");
  EXPECT_EQ(mentions.Entries[1], (BanEntry{"ann", "result of a review", "9.9.9.9", "Admin"}));
  EXPECT_EQ(mentions.Entries[2].User, "result");

  EXPECT_EQ(ParseBanListReply("empty").Kind, BanListKind::Empty);
  EXPECT_EQ(ParseBanListReply("<html>500</html>").Kind, BanListKind::Other);
  EXPECT_EQ(ParseBanListReply("").Kind, BanListKind::Other);
  EXPECT_TRUE(ParseBanListReply("result").Entries.empty());
}

TEST(BanListReply, FormatRoundTripsAndKeepsLinesIntact) {
  EXPECT_EQ(FormatBanListReply({}), "empty");
  // A line break or bar inside a value would split the entry, so the formatter turns both into
  // spaces. The last entry puts the token word inside values, where it must not be taken for the
  // token line.
  const std::vector<BanEntry> entries = {{"bob", "multi\nline|reason", "1.2.3.4", "Admin"},
                                         {"eve", "", "", ""},
                                         {"resultant", "result of a review", "1.2.3.5", "result"}};
  const BanListReply parsed = ParseBanListReply(FormatBanListReply(entries));
  EXPECT_EQ(parsed.Kind, BanListKind::Listed);
  ASSERT_EQ(parsed.Entries.size(), 3u);
  EXPECT_EQ(parsed.Entries[0], (BanEntry{"bob", "multi line reason", "1.2.3.4", "Admin"}));
  // Empty values must keep their bars, or this line would have fewer than four parts and be
  // skipped.
  EXPECT_EQ(parsed.Entries[1], entries[1]);
  EXPECT_EQ(parsed.Entries[2], entries[2]);
}

TEST(SupportCheckReply, OpenTicketOrNone) {
  // The parts are token, message, answer and ticket number; an empty answer still makes a valid
  // open ticket.
  const auto open = ParseSupportCheckReply("reply|my message||42");
  ASSERT_TRUE(open.IsOk());
  EXPECT_EQ(open.Value(), (SupportCheckReply{true, "my message", "", 42}));

  const auto answered = ParseSupportCheckReply("reply|my message|we fixed it|42");
  ASSERT_TRUE(answered.IsOk());
  EXPECT_EQ(answered.Value().Answer, "we fixed it");

  // The first part alone decides: "no ticket|reply|x|1" contains the token, but in second place.
  // Having no ticket is a successful parse, not an error.
  for (const char* none : {"", "none", "no ticket|reply|x|1", "success"}) {
    const auto reply = ParseSupportCheckReply(none);
    ASSERT_TRUE(reply.IsOk()) << none;
    EXPECT_FALSE(reply.Value().HasOpenTicket) << none;
  }
}

TEST(SupportCheckReply, MalformedOpenTicketIsAnError) {
  // Once the token is present, the remaining parts are required. 99999999999 is a whole number but
  // too large for the ticket number, so it fails instead of wrapping.
  for (const char* bad :
       {"reply", "reply|msg", "reply|msg|answer", "reply|msg|answer|x", "reply|m|a|99999999999"}) {
    const auto reply = ParseSupportCheckReply(bad);
    EXPECT_FALSE(reply.IsOk()) << bad;
  }
}

TEST(SupportCheckReply, FormatRoundTrips) {
  // The bar becomes a slash here, whereas the ban list formatter writes a space.
  const auto parsed = ParseSupportCheckReply(FormatSupportOpenTicket("a|b", "", 7));
  ASSERT_TRUE(parsed.IsOk());
  EXPECT_EQ(parsed.Value(), (SupportCheckReply{true, "a/b", "", 7}));
  EXPECT_FALSE(ParseSupportCheckReply(SupportNoTicket).Value().HasOpenTicket);
}

TEST(ErrorCodes, WholeReplyMustBeANumber) {
  // Surrounding whitespace is allowed but other text is not, so "3 users" gives no code instead of
  // 3.
  EXPECT_EQ(ParseErrorCode("3"), 3);
  EXPECT_EQ(ParseErrorCode(" 7\n"), 7);
  EXPECT_EQ(ParseErrorCode("10"), 10);
  EXPECT_EQ(ParseErrorCode("3 users"), std::nullopt);
  EXPECT_EQ(ParseErrorCode("<html>Error</html>"), std::nullopt);
  EXPECT_EQ(FormatErrorCode(LoginErrorCode::NotActive), "7");
  // The numeric values are what goes over the wire, so renumbering the enum would change the
  // protocol.
  EXPECT_EQ(static_cast<int>(LoginErrorCode::UserAndEmailNotFound), 9);
}

TEST(CoinPurchaseData, CompactJsonInFieldOrder) {
  // The quotes and the line break in the receipt force the formatter to escape, and the parser to
  // undo it.
  const CoinPurchaseFields data{"coins_500", 500, "receipt \"x\"\n"};
  const std::string json = FormatCoinPurchaseData(data);
  EXPECT_EQ(json, R"({"productID":"coins_500","coins":500,"receipt":"receipt \"x\"\n"})");
  const auto parsed = ParseCoinPurchaseData(json);
  ASSERT_TRUE(parsed.IsOk());
  EXPECT_EQ(parsed.Value(), data);
  // 4294967296 is 2^32, which would become 0 if cut to 32 bits; 1.5 must likewise fail instead of
  // being truncated.
  for (const char* bad :
       {"", "[]", "{\"productID\":1,\"coins\":1,\"receipt\":\"\"}",
        "{\"productID\":\"a\",\"coins\":1.5,\"receipt\":\"\"}",
        "{\"productID\":\"a\",\"coins\":4294967296,\"receipt\":\"\"}", "{\"productID\":\"a\"}"}) {
    EXPECT_FALSE(ParseCoinPurchaseData(bad).IsOk()) << bad;
  }
  // The number follows the token with no separator.
  EXPECT_EQ(FormatCoinPurchaseReply(1500), "success1500");
}

}  // namespace
}  // namespace rask::protocol
