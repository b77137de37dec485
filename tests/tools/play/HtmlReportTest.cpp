// The HTML report: one page with nothing to fetch, every section there,
// the run's texts shown and never run, and a summary missing parts or of
// the wrong shape still giving a page.

#include <gtest/gtest.h>

#include "tools/rask/play/HtmlReport.h"

namespace rask::play {
namespace {

// Feeds HtmlReport a summary parsed from JSON and a short transcript, then searches the returned
// page as plain text. The summary here describes a run in which one of two players failed, and it
// carries markup in a script name and in an error detail, so that escaped output can be told from
// raw output. The last test does without it and passes JSON that is empty, of another type or
// wrongly nested, asking only that a complete page comes back.
const nlohmann::json kSummary = nlohmann::json::parse(R"({
  "exitStatus": 1, "players": 2, "playersSucceeded": 1, "seed": 7, "requests": 12,
  "server": "http://127.0.0.1:8080/php/", "embeddedServer": false, "wallSeconds": 3.5, "fatal": null,
  "flows": {"register": {"completed": 2, "failed": 0, "skipped": 0},
            "support-ticket": {"completed": 0, "failed": 1, "skipped": 0}},
  "scripts": {"ke_Login": {"requests": 4, "answered": 4, "cancelled": 0,
                           "latencyMs": {"p50": 1.5, "p95": 3.25, "p99": 4.0, "max": 4.0}},
              "<b>odd</b>": {"requests": 1, "answered": 0, "cancelled": 1}},
  "errorsByKind": {"transport": 0, "http_status": 1, "unexpected_reply": 0},
  "errors": [{"kind": "http_status", "script": "ke_Support", "detail": "500 <oops>", "count": 1}],
  "failedPlayers": [{"player": 2, "account": "p2", "flow": "support-ticket", "step": "send", "why": "HTTP 500"}]
})");

TEST(HtmlReportTest, OneSelfContainedPageWithEverySection) {
  const std::vector<TranscriptEntry> transcript = {{1, 0.03, "scene", "Login (0)"},
                                                   {5, 0.2, "label", "Welcome <b>Nick</b> & co"}};
  const std::string page = HtmlReport(kSummary, transcript);
  // The transcript line is matched with its padding, so a changed width of the frame, seconds or
  // kind column fails here. 3.25 is the p95 of ke_Login and stands for the latency columns.
  for (const char* part :
       {"id=\"flows\"", "id=\"scripts\"", "<svg", "id=\"errors\"", "id=\"transcript\"",
        "Not every player finished every flow.", "support-ticket", "3.25", "Players who did not finish",
        "HTTP 500", "[frame      1 |     0.03 s] scene   Login (0)"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  for (const char* outside : {"<script", "src=\"http", "href=\"http", "<link"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside << ": the page needs nothing else";
  }
  // The ampersand has to be escaped before the angle brackets: the other way round, &lt; would
  // turn into &amp;lt; and this text would not be found.
  EXPECT_NE(page.find("Welcome &lt;b&gt;Nick&lt;/b&gt; &amp; co"), std::string::npos) << "shown, not run";
  EXPECT_NE(page.find("&lt;b&gt;odd&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<b>odd"), std::string::npos);
  EXPECT_EQ(page.find("<oops>"), std::string::npos);
}

TEST(HtmlReportTest, AnIncompleteSummaryStillGivesAPage) {
  // An array or null has no keys at all, and nlohmann::json throws when a value is read as the
  // wrong type, so the report has to check types at each level, down to latencyMs and the entries
  // of errors.
  for (const char* text : {"{}", "[]", "null", R"({"flows": 3, "scripts": {"x": 1}, "exitStatus": "zero"})",
                           R"({"scripts": {"x": {"latencyMs": "fast"}}, "errors": [1, null]})"}) {
    const std::string page = HtmlReport(nlohmann::json::parse(text), {});
    EXPECT_NE(page.find("</html>"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace rask::play
