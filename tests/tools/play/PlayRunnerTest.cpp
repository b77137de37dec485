// The run's loop over a fake server: every player to the end, metrics and
// summary filled, and a fatal finding stopping everyone at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/net/FakeHttpClient.h"
#include "tools/rask/play/PlayRunner.h"
#include "tools/rask/play/Transcript.h"
#include "tools/rask/play/flows/ProbeFlow.h"

namespace rask::play {
namespace {

// Runs whole sessions through RunPlayers against a fake HTTP client, with a responder in place of
// the server. Config builds a run in which each player has one probe flow, and a test changes what
// it needs before moving the config in. RunPlayers returns only when the run is over, so the tests
// look at the summary, the metrics and the recorded requests afterwards. The three endings covered
// are all players done, a fatal finding and an outside stop. Settings files go to a folder that is
// made for each test and removed after it.
class RunLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cases run in parallel processes whose heaps may hand out the same addresses (sanitizer
    // builds do): the pid keeps their folders apart.
    folder =
        std::filesystem::temp_directory_path() / ("rask-play-runner-test-" + std::to_string(getpid()) + "-" +
                                                  std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  RunConfig Config(int players) {
    RunConfig config;
    config.Players = players;
    config.HostPath = "http://game.test/php/";
    config.SecretKey = "unit-secret";
    // The game data is the real content folder, found through RASK_SOURCE_DIR or else below the
    // working directory, so a test started elsewhere without the variable lacks it.
    config.ContentFolder =
        std::string(std::getenv("RASK_SOURCE_DIR") ? std::getenv("RASK_SOURCE_DIR") : ".") + "/content";
    config.DataFolder = folder;
    config.Http = http;
    config.RealTime = false;
    config.StartsPerTick = 2;
    // The index counts from 0 and the names from 1, so index 6 is player7, whose settings file is
    // player-7.settings. The random generator is left unused, which keeps the plans the same in
    // each run.
    config.Plan = [](int index, std::mt19937_64&) {
      PlayerPlan plan;
      plan.Account.UserName = "player" + std::to_string(index + 1);
      plan.Script.Add(ProbeFlow(2));
      return plan;
    };
    return config;
  }

  std::filesystem::path folder;
  std::shared_ptr<net::FakeHttpClient> http = std::make_shared<net::FakeHttpClient>();
};

TEST_F(RunLoop, DrivesEveryPlayerToTheEndAndSumsUp) {
  http->SetResponder([](const net::HttpRequest&) {
    return net::FakeHttpClient::Reply{"127.0.0.1|1.0", 200};
  });
  TranscriptWriter transcript;
  RunConfig config = Config(7);
  config.Transcript = &transcript;
  int ticks = 0;
  // The hook holds a reference to ticks, and the config a pointer to the transcript, so both must
  // outlive the call to RunPlayers.
  config.AfterTick = [&ticks](const std::vector<std::unique_ptr<PlayerSession>>&) { ++ticks; };
  RunOutcome outcome = RunPlayers(std::move(config));

  EXPECT_EQ(outcome.Summary.Players, 7);
  EXPECT_EQ(outcome.Summary.PlayersSucceeded, 7) << SummaryTable(outcome.Summary, outcome.Metrics);
  EXPECT_EQ(outcome.Summary.ExitStatus, 0);
  EXPECT_TRUE(outcome.Summary.Fatal.empty());
  EXPECT_EQ(outcome.Metrics.Flows().at("probe").Completed, 7U);
  EXPECT_EQ(outcome.Metrics.Scripts().at("ke_Init").Requests, 7U);
  EXPECT_EQ(http->Requests().front().Url, "http://game.test/php/ke_Init.php");
  EXPECT_EQ(outcome.Summary.Ticks, ticks);
  // Seven players at two starts per tick need four ticks, 2 + 2 + 2 + 1, before the last one has
  // even begun.
  EXPECT_GE(ticks, 4) << "starts are spread over ticks, two at a time";
  ASSERT_FALSE(transcript.Entries().empty());
  EXPECT_EQ(transcript.Entries().front().Text, "game process start 1") << "the transcript is player 1's";
  // Each player's stored settings live in the data folder.
  EXPECT_TRUE(std::filesystem::exists(folder / "player-7.settings"));
}

TEST_F(RunLoop, AFatalFindingStopsEveryPlayerAtOnce) {
  http->SetResponder([](const net::HttpRequest&) {
    // The second field is the version the server wants. It differs from the 1.0 that the players
    // accept in the test above, so the first reply read is already fatal.
    return net::FakeHttpClient::Reply{"127.0.0.1|2.0", 200};
  });
  RunOutcome outcome = RunPlayers(Config(5));
  EXPECT_NE(outcome.Summary.Fatal.find("outdated game version"), std::string::npos) << outcome.Summary.Fatal;
  EXPECT_EQ(outcome.Summary.ExitStatus, 1);
  EXPECT_EQ(outcome.Summary.PlayersSucceeded, 0);
  EXPECT_EQ(outcome.Metrics.Flows().at("probe").Failed, 5U) << "players not yet started are stopped too";
  ASSERT_EQ(outcome.Summary.FailedPlayers.size(), 5U);
  // The player who met the problem keeps the plain reason, while those stopped because of it get
  // the same reason behind a prefix. That tells the cause from its consequences in the summary.
  EXPECT_EQ(outcome.Summary.FailedPlayers[0].Why, "outdated game version") << "the player who saw it";
  EXPECT_NE(outcome.Summary.FailedPlayers[4].Why.find("the run stopped: outdated game version"),
            std::string::npos)
      << outcome.Summary.FailedPlayers[4].Why;
}

TEST_F(RunLoop, AnInterruptEndsTheRun) {
  // Nobody answers: without the stop, the players would wait for their time-out.
  RunConfig config = Config(3);
  int asked = 0;
  // The first five questions are answered no and the sixth yes, so the players have had time to
  // send requests that are still open when the stop comes.
  config.ShouldStop = [&asked] { return ++asked > 5; };
  RunOutcome outcome = RunPlayers(std::move(config));
  EXPECT_EQ(outcome.Summary.Fatal, "the run was interrupted");
  EXPECT_EQ(outcome.Summary.ExitStatus, 1);
  // No request was answered, so each one sent must turn up as cancelled. A smaller number would
  // mean that requests were lost from the count at shutdown.
  EXPECT_EQ(outcome.Metrics.Scripts().at("ke_Init").Cancelled,
            outcome.Metrics.Scripts().at("ke_Init").Requests)
      << "the quitting games dropped their requests";
}

}  // namespace
}  // namespace rask::play
