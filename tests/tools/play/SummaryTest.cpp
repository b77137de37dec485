// The end of a run: the exit status rule, the JSON summary and the table.

#include <gtest/gtest.h>

#include "tools/rask/play/Summary.h"

namespace rask::play {
namespace {

// Starts each test from a good run: two players, both successful, one completed flow for each, and
// four timed requests. Tests then spoil one thing at a time, so a changed result has a single
// cause.
class SummaryOfARun : public ::testing::Test {
 protected:
  void SetUp() override {
    summary.Players = 2;
    summary.PlayersSucceeded = 2;
    summary.Seed = 7;
    summary.Server = "http://127.0.0.1:4000/php/";
    summary.EmbeddedServer = true;
    metrics.RecordFlow("startup", true);
    metrics.RecordFlow("startup", true);
    // Four evenly spaced latencies, few enough to work out the percentiles by hand; the JSON test
    // relies on these values.
    for (double ms : {5.0, 10.0, 15.0, 20.0}) {
      metrics.RequestStarted("ke_Login");
      metrics.RequestFinished("ke_Login", ms);
    }
  }
  RunSummary summary;
  PlayMetrics metrics;
};

// Each block copies the good run, breaks one condition and expects 1. The copies keep one case
// from leaking into the next.
TEST_F(SummaryOfARun, ExitsZeroOnlyWhenEveryFlowCompletedWithoutAnUnexpectedReply) {
  EXPECT_EQ(ExitStatusOf(summary, metrics), 0);
  // This goes into the fixture's metrics, not a copy, so the cases that copy them below carry the
  // HTTP error too. It must stay harmless for the passing case further down to exit with 0.
  metrics.RecordError(ErrorKind::HttpStatus, "custom_UserLimit", "404");
  EXPECT_EQ(ExitStatusOf(summary, metrics), 0)
      << "a counted HTTP error that no flow tripped over is reported only";

  PlayMetrics unexpected = metrics;
  unexpected.RecordError(ErrorKind::UnexpectedReply, "", "status line: Unknown error: <html>");
  EXPECT_EQ(ExitStatusOf(summary, unexpected), 1);

  PlayMetrics skipped = metrics;
  // Skipped counts like failed here: both players are still marked as succeeded, and the run must
  // exit with 1 all the same.
  skipped.RecordSkippedFlow("register");
  EXPECT_EQ(ExitStatusOf(summary, skipped), 1);

  RunSummary oneFailed = summary;
  oneFailed.PlayersSucceeded = 1;
  EXPECT_EQ(ExitStatusOf(oneFailed, metrics), 1);

  // The fatal text alone decides, even though both players and every flow still look successful.
  RunSummary fatal = summary;
  fatal.Fatal = "cannot reach the server";
  EXPECT_EQ(ExitStatusOf(fatal, metrics), 1);

  // With no players, "all succeeded" holds trivially, so an empty run needs a rule of its own.
  RunSummary nobody;
  EXPECT_EQ(ExitStatusOf(nobody, PlayMetrics()), 1) << "a run of nobody proves nothing";

  // Every press on an instrumented canvas is one analytics event, no more, no less.
  PlayMetrics pressed = metrics;
  // Two presses are compared with 2, 3 and 1 events: equal passes, one too many means an event was
  // sent twice, one too few means one was lost.
  pressed.RecordInstrumentedPress();
  pressed.RecordInstrumentedPress();
  RunSummary counted = summary;
  counted.AnalyticsEvents = 2;
  EXPECT_EQ(ExitStatusOf(counted, pressed), 0);
  counted.AnalyticsEvents = 3;
  EXPECT_EQ(ExitStatusOf(counted, pressed), 1);
  counted.AnalyticsEvents = 1;
  EXPECT_EQ(ExitStatusOf(counted, pressed), 1);
}

TEST_F(SummaryOfARun, TheJsonCarriesFlowsScriptsLatenciesAndErrors) {
  // Register failed and sign-out was skipped, which together make the 2 in flowsNotCompleted; the
  // two completed startups do not count towards it.
  metrics.RecordFlow("register", false);
  metrics.RecordSkippedFlow("sign-out");
  // The same error is recorded twice on purpose: errorsByKind counts both, while the errors list
  // merges them into one entry with a count of 2.
  metrics.RecordError(ErrorKind::Transport, "ke_Init", "Request timeout");
  metrics.RecordError(ErrorKind::Transport, "ke_Init", "Request timeout");
  summary.FailedPlayers.push_back({2, "pabc2", false, "register", "press X", "timed out after 30.0 s"});
  // The status is stored in the summary before the JSON is made, and it must be worked out after
  // the metrics are complete, or it would miss the failures recorded above.
  summary.ExitStatus = ExitStatusOf(summary, metrics);

  // The document is const, so looking up a key cannot add it. The null check on "fatal" below
  // therefore expects the key to be written even when there was no fatal error.
  const nlohmann::json doc = SummaryJson(summary, metrics);
  EXPECT_EQ(doc["players"], 2);
  EXPECT_EQ(doc["exitStatus"], 1);
  EXPECT_TRUE(doc["fatal"].is_null());
  EXPECT_EQ(doc["flows"]["startup"]["completed"], 2);
  EXPECT_EQ(doc["flows"]["register"]["failed"], 1);
  EXPECT_EQ(doc["flows"]["sign-out"]["skipped"], 1);
  EXPECT_EQ(doc["flowsNotCompleted"], 2);
  EXPECT_EQ(doc["scripts"]["ke_Login"]["requests"], 4);
  // Percentiles are recorded values, not blends. Of 5, 10, 15 and 20, half of 4 is rank 2, so p50
  // is 10, where an interpolated median would be 12.5. For p95, 3.8 rounds up to rank 4, so it is
  // 20, and p99 likewise.
  EXPECT_EQ(doc["scripts"]["ke_Login"]["latencyMs"]["p50"], 10.0);
  EXPECT_EQ(doc["scripts"]["ke_Login"]["latencyMs"]["p95"], 20.0);
  EXPECT_EQ(doc["scripts"]["ke_Login"]["latencyMs"]["p99"], 20.0);
  EXPECT_EQ(doc["errorsByKind"]["transport"], 2);
  // Has to hold before entry 0 is read, hence ASSERT.
  ASSERT_EQ(doc["errors"].size(), 1U);
  EXPECT_EQ(doc["errors"][0]["detail"], "Request timeout");
  EXPECT_EQ(doc["errors"][0]["count"], 2);
  EXPECT_EQ(doc["failedPlayers"][0]["flow"], "register");
  // What a reader parses back is what was written.
  EXPECT_EQ(nlohmann::json::parse(doc.dump()), doc);
}

TEST_F(SummaryOfARun, TheTableHasARowPerFlowAndScript) {
  metrics.RecordError(ErrorKind::HttpStatus, "ke_Init", "503");
  const std::string table = SummaryTable(summary, metrics);
  // Pieces from each part of the table: the head line, the flows, the scripts, the column titles
  // and the errors. Each is looked for anywhere, so the layout may change without breaking this
  // test.
  for (const char* text : {"2 players, 2 finished every flow", "startup", "ke_Login", "p50 ms", "p99 ms",
                           "1 HTTP status", "503", "embedded"}) {
    EXPECT_NE(table.find(text), std::string::npos) << text << "\n" << table;
  }
}

TEST_F(SummaryOfARun, RequestKindsShowBelowTheirScript) {
  // "typ 3" comes twice, so its row must show 2 requests while the other kinds show 1.
  for (const char* kind : {"typ 1", "typ 3", "typ 3", "typ 6"}) {
    metrics.RequestStarted("ke_DataBase", kind);
    metrics.RequestFinished("ke_DataBase", 2.0, kind);
  }
  // Started and never finished: a kind without a single latency must still get its row.
  metrics.RequestStarted("ke_Clan", "type 99");
  const std::string table = SummaryTable(summary, metrics);
  // The leading newline ties the name to the start of a line and the trailing space ends it, so
  // only the script's own row can match. Rows of kinds are indented by two spaces.
  const std::size_t script = table.find("\nke_DataBase ");
  const std::size_t playTime = table.find("\n  typ 3 play time            2 ");
  ASSERT_NE(script, std::string::npos) << table;
  ASSERT_NE(playTime, std::string::npos) << table;
  EXPECT_LT(script, playTime);
  EXPECT_LT(playTime, table.find("\nke_Login ")) << "the kinds follow their script";
  EXPECT_NE(table.find("\n  typ 1 progress "), std::string::npos) << table;
  EXPECT_NE(table.find("\n  type 99 "), std::string::npos) << table;

  const nlohmann::json doc = SummaryJson(summary, metrics);
  // The JSON keys are the bare kinds. The words the table adds, such as "play time", are not part
  // of them.
  EXPECT_EQ(doc["scripts"]["ke_DataBase"]["kinds"]["typ 3"]["requests"], 2);
  EXPECT_EQ(doc["scripts"]["ke_DataBase"]["kinds"]["typ 3"]["latencyMs"]["max"], 2.0);
  // A script whose requests carried no kind leaves the key out altogether.
  EXPECT_FALSE(doc["scripts"]["ke_Login"].contains("kinds"));
}

}  // namespace
}  // namespace rask::play
