// Picking the fake client's requests by script name, which every stepped
// test leans on to answer the right request.

#include <gtest/gtest.h>

#include "platform/net/FakeHttpClient.h"
#include "support/ScriptRequests.h"

namespace rask::testing {
namespace {

// The last part of the path has to equal the script name, with or without .php and with the query
// left out. Part of a name is no match in either direction: ke_Ban does not pick ke_BanList.php,
// nor does ke_BanList pick ke_Ban.php. A folder called ke_Login does not count, and neither an
// empty name nor a bare .php picks anything.
TEST(ScriptRequests, AScriptIsTheWholeLastPartOfThePath) {
  struct Case {
    const char* url;
    const char* script;
    bool matches;
  };
  const Case cases[] = {
      {"http://game.test/php/ke_Login.php", "ke_Login", true},
      {"http://game.test/php/ke_Login.php", "ke_Login.php", true},
      {"http://127.0.0.1:8080/php/custom_UserLimit.php", "custom_UserLimit", true},
      {"http://game.test/php/ke_Login.php?from=test", "ke_Login", true},
      {"http://game.test/php/ke_BanList.php", "ke_Ban", false},
      {"http://game.test/php/ke_Ban.php", "ke_BanList", false},
      {"http://game.test/ke_Login/other.php", "ke_Login", false},
      {"http://game.test/php/ke_Login.php", "", false},
      {"http://game.test/php/ke_Login.php", ".php", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRequestTo(c.url, c.script), c.matches) << c.url << " / " << c.script;
  }
}

// The ke_BanList request sent between the two logins shows that picking goes by name and not just
// by age. The logins differ only in their name field, so "b" at the end proves which of them was
// found.
TEST(ScriptRequests, NextIsTheOldestWaitingLastTheNewestSent) {
  net::FakeHttpClient http;
  auto first = http.Post("http://game.test/php/ke_Login.php", {{"name", "a"}});
  auto other = http.Get("http://game.test/php/ke_BanList.php");
  auto second = http.Post("http://game.test/php/ke_Login.php", {{"name", "b"}});

  EXPECT_EQ(NextRequestTo(http, "ke_Login"), first);
  EXPECT_EQ(CountRequestsTo(http, "ke_Login"), 2U);
  ASSERT_TRUE(AnswerNext(http, "ke_Login", "success"));
  EXPECT_EQ(first->Body(), "success");
  EXPECT_EQ(NextRequestTo(http, "ke_Login"), second) << "an answered request is not waiting any more";
  ASSERT_TRUE(FailNext(http, "ke_Login", net::TransportError::Timeout));
  EXPECT_TRUE(second->IsTransportError());
  EXPECT_EQ(NextRequestTo(http, "ke_Login"), nullptr);
  // Both logins are settled by now, so there is nothing to answer, although the ke_BanList request
  // still waits.
  EXPECT_FALSE(AnswerNext(http, "ke_Login", "late"));

  const net::RecordedRequest* last = LastRequestTo(http, "ke_Login");
  ASSERT_NE(last, nullptr) << "the record keeps answered requests";
  EXPECT_EQ(last->Field("name"), "b");
  EXPECT_EQ(LastRequestTo(http, "ke_Support"), nullptr);
  EXPECT_EQ(CountRequestsTo(http, "ke_BanList"), 1U);
}

}  // namespace
}  // namespace rask::testing
