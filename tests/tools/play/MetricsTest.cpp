// What a run measures: percentiles, script names, the measuring client and
// the diagnosis of input that makes a run pointless.

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/net/FakeHttpClient.h"
#include "tools/rask/play/Diagnosis.h"
#include "tools/rask/play/LatencyStats.h"
#include "tools/rask/play/MeasuringHttpClient.h"
#include "tools/rask/play/PlayMetrics.h"

namespace rask::play {
namespace {

// Checks how a run's requests become numbers and, where the input is hopeless, a verdict.
// MeasuringHttpClient passes requests on to an inner client and, at each Poll, files the finished
// ones in PlayMetrics under the script named by the URL, and under a kind if the form has one.
// LatencyStats turns the collected times into percentiles. Diagnosis works apart from these: it is
// handed replies and log lines one by one and keeps the first fatal finding. The tests use a fake
// client and a clock moved by hand, so the expected times are exact.
TEST(LatencyStats, NearestRankPercentiles) {
  LatencyStats empty;
  // With no samples there is no rank to read, so the statistics answer 0 instead of failing.
  EXPECT_EQ(empty.Percentile(50), 0.0);
  EXPECT_EQ(empty.Max(), 0.0);

  LatencyStats one;
  one.Add(7.0);
  EXPECT_EQ(one.Percentile(0), 7.0);
  EXPECT_EQ(one.Percentile(99), 7.0);

  LatencyStats hundred;
  for (int i = 100; i >= 1; --i) hundred.Add(i);  // out of order on purpose
  struct Case {
    double p;
    double expected;
  };
  // The rank is p percent of the sample count, rounded up and held between 1 and the count. With
  // the values 1 to 100, p50.5 gives rank 51 and so the value 51, p0 and p-3 are raised to rank 1,
  // and p250 is cut to rank 100.
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{50, 50}, Case{50.5, 51}, Case{95, 95}, Case{99, 99},
                        Case{100, 100}, Case{250, 100}, Case{-3, 1}}) {
    EXPECT_EQ(hundred.Percentile(c.p), c.expected) << "p" << c.p;
  }
  EXPECT_DOUBLE_EQ(hundred.Mean(), 50.5);

  LatencyStats small;
  for (double v : {10.0, 20.0, 30.0, 40.0}) small.Add(v);
  // With four samples, p50 is rank 2 and gives 20, p51 is 2.04 rounded up to rank 3 and gives 30,
  // and p99 is 3.96 rounded up to rank 4 and gives 40. No value is interpolated.
  EXPECT_EQ(small.Percentile(50), 20.0);
  EXPECT_EQ(small.Percentile(51), 30.0);
  EXPECT_EQ(small.Percentile(99), 40.0) << "a small sample's p99 is its largest value";
  // A read may leave the samples sorted, so an Add after it must make the next read sort again, or
  // the 1.0 would stay at the end.
  small.Add(1.0);
  EXPECT_EQ(small.Percentile(0), 1.0) << "samples added after a read are sorted in";
}

TEST(ScriptNameOf, TheLastPathSegmentWithoutItsExtension) {
  struct Case {
    const char* url;
    const char* script;
  };
  // The query and fragment are cut off before the extension. A URL that ends in a slash or has no
  // path gives (none), so the host is not mistaken for a script. A segment that is nothing but an
  // extension, as in /php/.php, is kept whole.
  for (const Case& c : {Case{"http://127.0.0.1:8080/php/ke_Login.php", "ke_Login"},
                        Case{"https://game.example/php/ke_Init.php?x=1#f", "ke_Init"},
                        Case{"http://h/php/custom_UserLimit.php", "custom_UserLimit"},
                        Case{"http://h/php/", "(none)"}, Case{"http://h", "(none)"}, Case{"", "(none)"},
                        Case{"http://h/a/b/verify_email", "verify_email"}, Case{"/php/.php", ".php"}}) {
    EXPECT_EQ(ScriptNameOf(c.url), c.script) << c.url;
  }
}

class MeasuringClient : public ::testing::Test {
 protected:
  std::shared_ptr<net::FakeHttpClient> fake = std::make_shared<net::FakeHttpClient>();
  PlayMetrics metrics;
  double now = 1000.0;
  // The client is declared last because its initializer takes the three members above it. The
  // clock reads now through this, so a test passes time by adding to now, and latencies come out
  // in that same unit.
  MeasuringHttpClient client{fake, metrics, [this] { return now; }};
};

TEST_F(MeasuringClient, CountsRequestsAndTimesThemPerScript) {
  auto init = client.Get("http://h/php/ke_Init.php");
  auto login = client.Post("http://h/php/ke_Login.php", {{"name", "a"}});
  auto second = client.Post("http://h/php/ke_Login.php", {{"name", "b"}});
  EXPECT_EQ(client.InFlight(), 3U);
  EXPECT_EQ(fake->Requests().size(), 3U) << "every request reaches the inner client";
  EXPECT_EQ(fake->Requests()[1].Fields, (net::FormFields{{"name", "a"}}));

  // The clock stands still between Respond and Poll, so the times are exact: all three requests
  // start at 1000, ke_Init is done at 1012 and takes 12, and both logins are done at 1042 and take
  // 42.
  now += 12.0;
  fake->Respond(init, "127.0.0.1|1.0");
  client.Poll();
  EXPECT_EQ(client.FinishedInLastPoll(), 1U);
  now += 30.0;
  fake->Respond(login, "success|...");
  fake->Respond(second, "2");
  client.Poll();
  EXPECT_EQ(client.FinishedInLastPoll(), 2U);
  // A poll with nothing newly finished must set the count back to 0, and must not count the
  // earlier requests again.
  client.Poll();
  EXPECT_EQ(client.FinishedInLastPoll(), 0U);

  EXPECT_TRUE(init->IsDone()) << "the game sees the inner client's own request";
  const auto& scripts = metrics.Scripts();
  ASSERT_EQ(scripts.size(), 2U);
  EXPECT_EQ(scripts.at("ke_Init").Requests, 1U);
  EXPECT_EQ(scripts.at("ke_Init").Latency.Percentile(50), 12.0);
  EXPECT_EQ(scripts.at("ke_Login").Requests, 2U);
  EXPECT_EQ(scripts.at("ke_Login").Answered, 2U);
  EXPECT_EQ(scripts.at("ke_Login").Latency.Max(), 42.0);
  EXPECT_EQ(metrics.TotalRequests(), 3U);
  EXPECT_TRUE(metrics.Errors().empty())
      << "a refusal in a 200 reply is the game's business, not an error here";
}

TEST(RequestKindOf, TheKindFieldOfScriptsThatTakeSeveral) {
  struct Case {
    net::FormFields fields;
    const char* kind;
  };
  // The kind is the field's name, a space and its value, so typ 3 and type 3 would stay apart. The
  // field may stand anywhere in the form, and a form without it gives an empty kind.
  const Case cases[] = {
      {{{"playTime", "6"}, {"name", "p1"}, {"typ", "3"}, {"hash", "h"}}, "typ 3"},
      {{{"type", "99"}, {"hash", "h"}, {"clanID", "4"}}, "type 99"},
      {{{"typ", "1"}, {"typ", "8"}}, "typ 8"},  // the last one, as the server reads a form
      {{{"name", "p1"}, {"password", "x"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestKindOf(c.fields), c.kind) << net::EncodeForm(c.fields);
}

TEST_F(MeasuringClient, CountsEachKindOfAScriptsRequests) {
  auto progress = client.Post("http://h/php/ke_DataBase.php", {{"typ", "1"}});
  auto playTime = client.Post("http://h/php/ke_DataBase.php", {{"playTime", "6"}, {"typ", "3"}});
  auto dropped = client.Post("http://h/php/ke_DataBase.php", {{"typ", "3"}});
  auto login = client.Post("http://h/php/ke_Login.php", {{"name", "a"}});
  now += 5.0;
  fake->Respond(progress, "success");
  fake->Respond(playTime, "successpt");
  fake->Respond(login, "2");
  // Letting go of the handle is how a caller abandons a request. The next Poll finds it dropped
  // and counts it as cancelled.
  dropped.reset();
  client.Poll();

  const ScriptMetrics& data = metrics.Scripts().at("ke_DataBase");
  EXPECT_EQ(data.Requests, 3U);
  // The three requests split into one of typ 1 and two of typ 3, of which one was answered and one
  // cancelled. The script's own count covers them all.
  ASSERT_EQ(data.Kinds.size(), 2U);
  EXPECT_EQ(data.Kinds.at("typ 1").Answered, 1U);
  EXPECT_EQ(data.Kinds.at("typ 3").Requests, 2U);
  EXPECT_EQ(data.Kinds.at("typ 3").Answered, 1U);
  EXPECT_EQ(data.Kinds.at("typ 3").Cancelled, 1U);
  EXPECT_EQ(data.Kinds.at("typ 3").Latency.Max(), 5.0);
  // A login form has no kind field, so no entry with an empty name may appear here.
  EXPECT_TRUE(metrics.Scripts().at("ke_Login").Kinds.empty());
}

TEST_F(MeasuringClient, SortsFailuresByKindAndCountsDroppedRequests) {
  std::vector<std::string> observed;
  client.SetObserver([&](const net::HttpRequest&, const std::string& script) { observed.push_back(script); });
  auto refused = client.Post("http://h/php/ke_DataBase.php", {});
  auto missing = client.Get("http://h/php/ke_Init.php");
  auto dropped = client.Post("http://h/php/ke_Support.php", {});
  fake->Fail(refused, net::TransportError::CannotConnect);
  fake->Respond(missing, "Not found.", 404);
  dropped.reset();
  client.Poll();

  EXPECT_EQ(metrics.ErrorCount(ErrorKind::Transport), 1U);
  EXPECT_EQ(metrics.ErrorCount(ErrorKind::HttpStatus), 1U);
  // The detail in the key is a fixed text for the transport error, and for an HTTP error the
  // status alone without the body, so equal failures fall under one key and are counted together.
  EXPECT_EQ(metrics.Errors().count(
                ErrorKey{ErrorKind::Transport, "ke_DataBase", "Cannot connect to destination host"}),
            1U);
  EXPECT_EQ(metrics.Errors().count(ErrorKey{ErrorKind::HttpStatus, "ke_Init", "404"}), 1U);
  EXPECT_EQ(metrics.Scripts().at("ke_Support").Cancelled, 1U);
  EXPECT_EQ(metrics.Scripts().at("ke_Support").Answered, 0U);
  // The two are the refused and the missing request: a transport error also reaches the observer,
  // and the dropped request does not.
  EXPECT_EQ(observed.size(), 2U) << "the observer hears of answered requests only";
}

// A request answered and failed by hand, for the diagnosis.
class Answered final : public net::HttpRequest {
 public:
  Answered(std::string address, long code, std::string text = {})
      : HttpRequest(net::Method::Get, std::move(address), {}) {
    // The request is completed in the constructor, so a temporary can be handed straight to
    // ObserveReply.
    CompleteWithStatus(code, std::move(text));
  }
  Answered(std::string address, net::TransportError error)
      : HttpRequest(net::Method::Get, std::move(address), {}) {
    CompleteWithTransportError(error, "detail");
  }
};

TEST(Diagnosis, NamesWhatIsWrongWithTheRunsInput) {
  {
    Diagnosis d("http://127.0.0.1:1/php/");
    d.ObserveReply(Answered("u", net::TransportError::CannotConnect), "ke_Init");
    EXPECT_NE(d.Fatal().find("cannot reach the server at http://127.0.0.1:1/php/"), std::string::npos)
        << d.Fatal();
  }
  {
    Diagnosis d("http://h/php/");
    // One good reply shows that the server is there. The time-out after it is therefore no
    // finding, whereas in the block above a failed connection before any reply is fatal.
    d.ObserveReply(Answered("u", 200, "ok"), "ke_Init");
    d.ObserveReply(Answered("u", net::TransportError::Timeout), "ke_Login");
    EXPECT_FALSE(d.HasFatal()) << "once the server answered, a failure is counted, not fatal";
    // A 403 that speaks of the request hash is fatal even after good replies, because the other
    // players' requests would be signed with the same wrong secret.
    d.ObserveReply(Answered("u", 403, "Forbidden: the request hash does not match."), "ke_Login");
    EXPECT_NE(d.Fatal().find("shared secret"), std::string::npos) << d.Fatal();
    d.ObserveReply(Answered("u", net::TransportError::CannotConnect), "ke_Init");
    EXPECT_NE(d.Fatal().find("shared secret"), std::string::npos) << "the first finding stays";
  }
  {
    Diagnosis d("http://h/wrong/");
    d.ObserveReply(Answered("u", net::TransportError::Other), "custom_UserLimit");
    EXPECT_FALSE(d.HasFatal()) << "the client's own refusal of one address is not the server's absence";
    // The first real answer is a 404 for a script of the game, which points to a wrong host path
    // and not to an absent server.
    d.ObserveReply(Answered("u", 404, "Not found."), "ke_Init");
    EXPECT_NE(d.Fatal().find("does not serve the game's scripts"), std::string::npos) << d.Fatal();
  }
  {
    // The players' accounts are new: "not active" is the server waiting for
    // a confirmed address.
    Diagnosis d("http://h/php/");
    // The script and the reply are judged together: 2 from ke_Login and 7 from
    // ke_RegisterWithEmail mean nothing here, and only 7 from ke_Login is the finding.
    d.ObserveReply(Answered("u", 200, "2"), "ke_Login");
    d.ObserveReply(Answered("u", 200, "7"), "ke_RegisterWithEmail");
    EXPECT_FALSE(d.HasFatal()) << d.Fatal();
    d.ObserveReply(Answered("u", 200, "7"), "ke_Login");
    EXPECT_NE(d.Fatal().find("asks new accounts to confirm their e-mail address"), std::string::npos)
        << d.Fatal();
    EXPECT_NE(d.Fatal().find("--email-verification never"), std::string::npos);
    EXPECT_NE(d.Fatal().find("--mailbox DIR"), std::string::npos);

    // The second argument says that the players read their mail, so the same reply is an expected
    // stage of the run.
    Diagnosis readingMail("http://h/php/", true);
    readingMail.ObserveReply(Answered("u", 200, "7"), "ke_Login");
    EXPECT_FALSE(readingMail.HasFatal()) << "players with a mailbox confirm their address";
  }
  {
    Diagnosis d("http://h/php/");
    d.ObserveLog({engine::LogLevel::Info, "Checkpoint 1: Start register"});
    EXPECT_FALSE(d.HasFatal());
    // The versions are taken from the log text: the first is the players' and the second the
    // server's. The Info line before it shows that ordinary log lines are passed over.
    d.ObserveLog({engine::LogLevel::Warning, "Outdated version: 1.0 - 2.5"});
    EXPECT_NE(d.Fatal().find("wants game version \"2.5\" but these players are version \"1.0\""),
              std::string::npos)
        << d.Fatal();
  }
}

}  // namespace
}  // namespace rask::play
