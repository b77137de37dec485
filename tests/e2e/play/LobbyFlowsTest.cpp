// The main path through the lobby, its profile window and a match, against
// the embedded server in this process, with the lobby and match scenes
// registered by the test (the game's own scene list may not offer them yet).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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

Status LoginLobbyAndMatch(engine::Engine& engine) {
  std::string mainMenu = "NextLevelName";
  {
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
  ASSERT_TRUE(content) << content.ErrorText();
  auto folder = TempFolder::Create("rask-play-lobby-");
  ASSERT_TRUE(folder);
  const std::string secret = crypto::ToHex(crypto::RandomBytes(16).Value());
  auto server = EmbeddedServer::Start(content.Value(), secret, folder.Value().Path());
  ASSERT_TRUE(server) << server.ErrorText();

  CatalogOptions catalog;
  catalog.RunTag = "lobby";
  catalog.Scenes = LoginLobbyAndMatch;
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
  config.Plan =
      WithAppStore(WithFacebookTokens(MakePlanner(std::move(catalog), 5), server.Value()->SocialTokenKey()),
                   server.Value()->ReceiptKey(), CoinPackProducts(content.Value().string()));
  config.StatusLinePaths = StatusLinePaths();
  TranscriptWriter transcript;
  config.Transcript = &transcript;
  RunOutcome outcome = RunPlayers(std::move(config));

  EXPECT_EQ(outcome.Summary.PlayersSucceeded, 5) << SummaryTable(outcome.Summary, outcome.Metrics);
  EXPECT_EQ(outcome.Summary.ExitStatus, 0);
  for (const char* flow : {"profile-nick", "match", "password-change", "sign-out", "sign-in-new-password"}) {
    ASSERT_TRUE(outcome.Metrics.Flows().count(flow)) << flow;
    EXPECT_GE(outcome.Metrics.Flows().at(flow).Completed, 1U) << flow;
  }
  // The match's saves reached the server before the lobby came back.
  ASSERT_TRUE(outcome.Metrics.Scripts().count("ke_DataBase"));
  EXPECT_GT(outcome.Metrics.Scripts().at("ke_DataBase").Answered, 0U);
  // Each match lasted long enough on the game's clock to save its play time,
  // however fast the run stepped its frames.
  const auto& kinds = outcome.Metrics.Scripts().at("ke_DataBase").Kinds;
  const std::size_t matches = outcome.Metrics.Flows().at("match").Completed;
  ASSERT_TRUE(kinds.count("typ 3")) << "no play time was saved";
  EXPECT_EQ(kinds.at("typ 3").Answered, matches);
  bool sawMatch = false;
  for (const auto& entry : transcript.Entries()) sawMatch = sawMatch || entry.Text == "Match (4)";
  EXPECT_TRUE(sawMatch);
  if (HasFailure() || std::getenv("RASK_PLAY_SHOW_TRANSCRIPT") != nullptr) {
    for (const auto& entry : transcript.Entries())
      std::printf("%s\n", TranscriptWriter::Format(entry).c_str());
  }
}

}  // namespace
}  // namespace rask::play
