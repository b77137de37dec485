// The main path through the lobby, its profile window and a match, against
// the embedded server in this process, with the lobby and match scenes
// registered by the test (the game's own scene list may not offer them yet).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/ke_LoginProDataBase.h"
#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "game/lobby/LobbyScene.h"
#include "game/match/MatchScene.h"
#include "platform/crypto/Crypto.h"
#include "tools/rask/cli/ContentFolder.h"
#include "tools/rask/play/AppStores.h"
#include "tools/rask/play/EmbeddedServer.h"
#include "tools/rask/play/FacebookTokens.h"
#include "tools/rask/play/PlayRunner.h"
#include "tools/rask/play/Transcript.h"
#include "tools/rask/play/flows/FlowCatalog.h"

namespace rask::play {
namespace {

// Registers login, lobby and match in that order and hands the first failure back to the caller.
// The test gives it to the catalog as its Scenes, in place of the game's own list.
Status LoginLobbyAndMatch(engine::Engine& engine) {
  std::string mainMenu = "NextLevelName";
  {
    // The settings are read inside a scope of this engine. The lobby is registered under the level
    // name that a login loads, and NextLevelName stays in use when there are no settings.
    engine::Engine::Scope scope(engine);
    if (auto* settings = ke_LoginProDataBase::Instance()) mainMenu = settings->OnLoginLoadLevel;
  }
  if (auto s = engine.GetScenes().Register(LoginSceneIndex, std::string(LoginSceneName), BuildLoginScene);
      !s) {
    return s;
  }
  if (auto s = RegisterLobbyScene(engine, mainMenu); !s) return s;
  return RegisterMatchScene(engine);
}

TEST(LobbyFlows, TheMainPathGoesThroughTheProfileWindowAndAMatch) {
  auto content = cli::FindContentFolder();
  // ASSERT leaves the test at once, so no Value() further down is read from a failed result.
  ASSERT_TRUE(content) << content.ErrorText();
  auto folder = TempFolder::Create("rask-play-lobby-");
  ASSERT_TRUE(folder);
  // 16 random bytes make 32 hex digits, shared by the server and the players of this run alone.
  const std::string secret = crypto::ToHex(crypto::RandomBytes(16).Value());
  // The server works in this folder. Being declared after it, the server is destroyed first, so
  // the folder outlives its user.
  auto server = EmbeddedServer::Start(content.Value(), secret, folder.Value().Path());
  ASSERT_TRUE(server) << server.ErrorText();

  CatalogOptions catalog;
  catalog.RunTag = "lobby";
  catalog.Scenes = LoginLobbyAndMatch;
  // Scenes has to be set before this call, which looks for features in the scenes it is given. The
  // planner below takes the catalog over by move, so it must not be read after that.
  catalog.Features = DetectGameFeatures(content.Value().string(), catalog.Scenes);
  ASSERT_TRUE(catalog.Features.Lobby);
  ASSERT_TRUE(catalog.Features.Match);

  RunConfig config;
  config.Players = 5;
  config.HostPath = server.Value()->HostPath();
  config.SecretKey = secret;
  config.SocialSignUpPassword = "lobby-social-password";
  config.EmbeddedServer = true;
  config.ContentFolder = content.Value().string();
  config.DataFolder = folder.Value().Path();
  config.Http = net::MakeCurlClient();
  config.RealTime = false;
  // The planner is wrapped twice: tokens and receipts are made with the embedded server's own
  // keys, so that it accepts the Facebook sign-ins and the coin packs of these players.
  config.Plan =
      WithAppStore(WithFacebookTokens(MakePlanner(std::move(catalog), 5), server.Value()->SocialTokenKey()),
                   server.Value()->ReceiptKey(), CoinPackProducts(content.Value().string()));
  config.StatusLinePaths = StatusLinePaths();
  TranscriptWriter transcript;
  // Only a pointer goes into the config, so the writer must live until its entries have been read
  // below.
  config.Transcript = &transcript;
  RunOutcome outcome = RunPlayers(std::move(config));

  EXPECT_EQ(outcome.Summary.PlayersSucceeded, 5) << SummaryTable(outcome.Summary, outcome.Metrics);
  EXPECT_EQ(outcome.Summary.ExitStatus, 0);
  for (const char* flow :
       {"profile-nick", "match", "match-hud", "password-change", "sign-out", "sign-in-new-password"}) {
    ASSERT_TRUE(outcome.Metrics.Flows().count(flow)) << flow;
    EXPECT_GE(outcome.Metrics.Flows().at(flow).Completed, 1U) << flow;
  }
  // The match's saves reached the server before the lobby came back.
  ASSERT_TRUE(outcome.Metrics.Scripts().count("ke_DataBase"));
  EXPECT_GT(outcome.Metrics.Scripts().at("ke_DataBase").Answered, 0U);
  // Each match lasted long enough on the game's clock to save its play time,
  // however fast the run stepped its frames.
  const auto& kinds = outcome.Metrics.Scripts().at("ke_DataBase").Kinds;
  // Both kinds of match count. With one match and one match-hud completed, for example, two
  // play-time saves must have been answered; a lost or a doubled save breaks the equality.
  const std::size_t matches =
      outcome.Metrics.Flows().at("match").Completed + outcome.Metrics.Flows().at("match-hud").Completed;
  ASSERT_TRUE(kinds.count("typ 3")) << "no play time was saved";
  EXPECT_EQ(kinds.at("typ 3").Answered, matches);
  bool sawMatch = false;
  bool sawKillCam = false;
  bool sawRespawnCount = false;
  std::size_t hudNotes = 0;
  // One pass collects everything, and each flag stays true after its first hit. The kill-cam text
  // is compared as a prefix, while the other two must be the whole entry.
  for (const auto& entry : transcript.Entries()) {
    sawMatch = sawMatch || entry.Text == "Match (4)";
    sawKillCam = sawKillCam ||
                 entry.Text.rfind("MatchCanvas/KillCamUI/Spectating: <size=8>SPECTATING:</size>", 0) == 0;
    sawRespawnCount = sawRespawnCount || entry.Text == "MatchCanvas/Notice: RESPAWN IN: 3";
    if (entry.Kind == "hud") ++hudNotes;
  }
  EXPECT_TRUE(sawMatch);
  EXPECT_TRUE(sawKillCam);
  EXPECT_TRUE(sawRespawnCount);
  // Four icons, the roll, the level view and the music's volume.
  EXPECT_EQ(hudNotes, 7U);
  // The transcript is printed after a failure or when the variable is set, so a passing run stays
  // quiet.
  if (HasFailure() || std::getenv("RASK_PLAY_SHOW_TRANSCRIPT") != nullptr) {
    for (const auto& entry : transcript.Entries())
      std::printf("%s\n", TranscriptWriter::Format(entry).c_str());
  }
}

// The game's own scenes, clan menu included: the players of a run meet in
// their leaders' clans, look at the top clans and add a friend in the room.
TEST(LobbyFlows, PlayersMeetInClansAndAddFriends) {
  auto content = cli::FindContentFolder();
  ASSERT_TRUE(content) << content.ErrorText();
  auto folder = TempFolder::Create("rask-play-clans-");
  ASSERT_TRUE(folder);
  const std::string secret = crypto::ToHex(crypto::RandomBytes(16).Value());
  auto server = EmbeddedServer::Start(content.Value(), secret, folder.Value().Path());
  ASSERT_TRUE(server) << server.ErrorText();

  // Scenes keeps its default here, so detection and planner work with the game's own list instead
  // of one registered by the test.
  CatalogOptions catalog;
  catalog.RunTag = "clans";
  catalog.Features = DetectGameFeatures(content.Value().string(), catalog.Scenes);
  ASSERT_TRUE(catalog.Features.Clans);
  ASSERT_TRUE(catalog.Features.Room);

  constexpr int Players = 10;
  RunConfig config;
  config.Players = Players;
  config.Seed = 7;
  config.HostPath = server.Value()->HostPath();
  config.SecretKey = secret;
  config.SocialSignUpPassword = "clans-social-password";
  config.EmbeddedServer = true;
  config.ContentFolder = content.Value().string();
  config.DataFolder = folder.Value().Path();
  config.Http = net::MakeCurlClient();
  config.RealTime = false;
  // No app store is wrapped around this planner, unlike in the test above; only the Facebook
  // tokens need a key of the server.
  config.Plan =
      WithFacebookTokens(MakePlanner(std::move(catalog), config.Seed), server.Value()->SocialTokenKey());
  config.StatusLinePaths = StatusLinePaths();
  TranscriptWriter transcript;
  config.Transcript = &transcript;
  RunOutcome outcome = RunPlayers(std::move(config));

  EXPECT_EQ(outcome.Summary.PlayersSucceeded, Players) << SummaryTable(outcome.Summary, outcome.Metrics);
  const auto& flows = outcome.Metrics.Flows();
  ASSERT_TRUE(flows.count("clan-members"));
  ASSERT_GE(flows.at("clan-members").Completed, 3U) << "a leader and two joiners at least";
  // Whoever completes the meeting in a clan also has to look at the top clans and add a friend, so
  // the counts must agree: four members with three friends flows would fail.
  for (const char* flow : {"clan-members", "top-clans", "friends"}) {
    ASSERT_TRUE(flows.count(flow)) << flow;
    EXPECT_EQ(flows.at(flow).Completed, flows.at("clan-members").Completed) << flow;
  }
  // Player 1 leads the first group: it saw each row's buttons, promoted one
  // joiner and kicked the other; the server answered each change.
  const auto saw = [&transcript](const std::string& text) {
    // Looks for the text anywhere within an entry, so a line matches whatever else it holds.
    for (const auto& entry : transcript.Entries()) {
      if (entry.Text.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(saw("[Leader]: no button"));
  EXPECT_TRUE(saw("[Member]: Kick, Promote"));
  EXPECT_TRUE(saw("[Officer]: Kick, Promote, Demote"));
  EXPECT_TRUE(saw("/ 20 MEMBERS"));
  EXPECT_TRUE(saw("own row: no button"));
  const auto& kinds = outcome.Metrics.Scripts().at("ke_Clan").Kinds;
  // One answer of each type is enough. The count() check comes first because at() throws on a
  // missing key.
  for (const char* kind : {"type 4", "type 5", "type 13"}) {
    ASSERT_TRUE(kinds.count(kind)) << kind;
    EXPECT_GE(kinds.at(kind).Answered, 1U) << kind;
  }
  if (HasFailure() || std::getenv("RASK_PLAY_SHOW_TRANSCRIPT") != nullptr) {
    for (const auto& entry : transcript.Entries())
      std::printf("%s\n", TranscriptWriter::Format(entry).c_str());
  }
}

}  // namespace
}  // namespace rask::play
