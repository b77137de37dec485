/*
 * Checks how analytics events reach a file: one JSON line each, held back until a batch is full,
 * flushed or the object ends, and moved to a single older file when the size limit is hit. The
 * file tests work in a temporary folder and read the file back through Lines, so they see what was
 * really written and not what the object remembers. The last test covers the lookup of the service
 * by engine and its replacement by a shared one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/LocalAnalyticsSdk.h"
#include "support/TempFolder.h"

namespace rask::sdk {
namespace {

// A file that does not exist reads as no lines, so an empty result does not prove that the file is
// there.
std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::vector<AnalyticsParameter> Press = {{"PANEL_NAME", std::string("MainPanel")},
                                               {"SYSTEM_HEIGHT", std::int64_t{2340}}};

TEST(LocalAnalyticsSdk, AnEventIsOneJsonLineWithItsParametersInOrderAndTyped) {
  // The names run against alphabetical order, so a JSON object that sorts its keys would fail
  // here. The number is 2 to the power 40, which a 32-bit integer could not hold.
  const std::string line = LocalAnalyticsSdk::EventLine(
      "USER_INTERACTION_UI", {{"Z_FIRST", std::string("a\"b")}, {"A_SECOND", std::int64_t{1} << 40}});
  EXPECT_EQ(line,
            R"({"event":"USER_INTERACTION_UI","parameters":{"Z_FIRST":"a\"b","A_SECOND":1099511627776}})");
  // Names from a scene may be any bytes; the line stays valid JSON.
  const std::string odd = LocalAnalyticsSdk::EventLine("E", {{"NAME", std::string("\xff\xfe")}});
  // The two bytes are not valid UTF-8, which the parser rejects if they reach the line unchanged.
  EXPECT_TRUE(nlohmann::json::accept(odd));
}

TEST(LocalAnalyticsSdk, WritesInBatchesAndWhatIsLeftWhenItEnds) {
  testing::TempFolder folder("rask-analytics");
  const auto file = folder.Path() / LocalAnalyticsSdk::DefaultFileName;
  {
    // The batch size is 3: the third event writes three lines, the fourth stays pending, and the
    // end of this scope writes it.
    LocalAnalyticsSdk sdk({file, 3});
    sdk.LogEvent("E", Press);
    sdk.LogEvent("E", Press);
    EXPECT_TRUE(Lines(file).empty()) << "nothing is written before a batch is full";
    sdk.LogEvent("E", Press);
    EXPECT_EQ(Lines(file).size(), 3U);
    sdk.LogEvent("E", Press);
    EXPECT_EQ(sdk.PendingEvents(), 1U);
    EXPECT_EQ(sdk.EventCount(), 4U);
  }
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 4U);
  for (const auto& line : lines) {
    const auto event = nlohmann::json::parse(line);
    EXPECT_EQ(event["parameters"]["SYSTEM_HEIGHT"], 2340);
    EXPECT_TRUE(event["parameters"]["SYSTEM_HEIGHT"].is_number_integer());
  }
}

TEST(LocalAnalyticsSdk, AFullFileIsMovedAsideReplacingTheOlderOne) {
  testing::TempFolder folder("rask-analytics");
  const auto file = folder.Path() / "events.jsonl";
  // One byte more for the line break after each event.
  const std::size_t lineBytes = LocalAnalyticsSdk::EventLine("E", Press).size() + 1;
  // Room for two lines per file.
  LocalAnalyticsSdk sdk({file, 1, 2 * lineBytes});
  // With a batch of 1 each event is written at once. Events 1 and 2 fill the first file, 3 and 4
  // the next, 5 and 6 the one after; the seventh starts a new file, leaving 5 and 6 in the rotated
  // one.
  for (int i = 0; i < 7; ++i) sdk.LogEvent("E", Press);
  EXPECT_EQ(Lines(file).size(), 1U);
  EXPECT_EQ(Lines(sdk.RotatedFile()).size(), 2U);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "events.jsonl.2")) << "one older file only";
  EXPECT_LE(std::filesystem::file_size(file), 2 * lineBytes);
  // Lines lost with a replaced older file do not count as dropped.
  EXPECT_EQ(sdk.DroppedEvents(), 0U);
}

TEST(LocalAnalyticsSdk, AFileThatCannotBeWrittenDropsTheBatchAndSaysSo) {
  testing::TempFolder folder("rask-analytics");
  // The parent folder does not exist, and the batch of 10 keeps both events in memory until the
  // explicit flush.
  LocalAnalyticsSdk sdk({folder.Path() / "missing" / "events.jsonl", 10});
  sdk.LogEvent("E", Press);
  sdk.LogEvent("E", Press);
  const Status flushed = sdk.Flush();
  EXPECT_FALSE(flushed);
  EXPECT_EQ(sdk.DroppedEvents(), 2U);
  EXPECT_EQ(sdk.EventCount(), 2U);
  EXPECT_TRUE(sdk.Flush()) << "nothing is left to write";
}

TEST(Analytics, EachEngineHasItsOwnServiceUnlessOneIsShared) {
  engine::Engine first;
  engine::Engine second;
  Analytics(first).LogEvent("E", Press);
  EXPECT_EQ(Analytics(first).EventCount(), 1U);
  EXPECT_EQ(Analytics(second).EventCount(), 0U);
  auto shared = std::make_shared<MemoryAnalyticsSdk>();
  // Installing replaces the service that already counted one event, so the shared one starts empty
  // and ends with one event from each engine.
  InstallAnalytics(first, shared);
  InstallAnalytics(second, shared);
  Analytics(first).LogEvent("E", Press);
  Analytics(second).LogEvent("F", {});
  ASSERT_EQ(shared->Events().size(), 2U);
  EXPECT_EQ(shared->Events()[1].Name, "F");
}

}  // namespace
}  // namespace rask::sdk
