// The lobby's weapon windows against the reference server over loopback:
// a loadout saved through the metadata comes back at the next sign-in, and a
// camouflage bought with coins is on the server's record and on the next
// match's gun.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "account/ke_LoginPro.h"
#include "backend/SceneIndex.h"
#include "backend/ke_LoginProDataBase.h"
#include "datastore/ke_DataBase.h"
#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/WeaponWindows.h"
#include "game/match/MatchScene.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "protocol/MetaDataJson.h"
#include "server/app/GameServer.h"
#include "server/store/Store.h"
#include "support/PlayerInput.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

namespace rask {
namespace {

namespace player = testing::player;
using Paths = WeaponWindowPaths;

// Given to the server in SetUp and to the game in EnterLobby, so both sides hold the same value.
constexpr const char* Secret = "weapons-e2e-secret-not-for-production";

// Runs a real server and a real engine in one process. The server lives through the whole test,
// while the game can be dropped and built again by EnterLobby, so what survives between two games
// has gone through storage.
class WeaponsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    server::ServerConfig config;
    // Port 0 lets the system pick a free port; EnterLobby asks the running server for its address.
    config.Http.Port = 0;
    config.DatabaseUrl = "sqlite:" + (folder.Path() / "rask.db").string();
    config.ContentFolder = testing::ContentDir();
    config.MetricsListen = "off";
    config.AccessLogPath = "off";
    config.Mail.OutboxFolder = folder.Path() / "outbox";
    config.Handlers.SecretKey = Secret;
    // No mail step stands between registering and the continue button that EnterLobby waits for.
    config.Handlers.EmailVerification = server::HandlerSettings::Verification::Never;
    // The camouflage test counts on this amount: 500 less the price of 300 leaves 200.
    config.StartingCoins = 500;
    // Small Argon2 costs keep password hashing quick in registration and sign-in.
    config.Argon2.MemoryKiB = 256;
    config.Argon2.Iterations = 1;
    auto started = server::GameServer::Start(std::move(config));
    ASSERT_TRUE(started.IsOk()) << started.ErrorText();
    gameServer = std::move(started).Value();
    http = net::MakeCurlClient();
  }
  // The game goes first, so no client is left when the server stops. GoogleTest calls this even
  // after a fatal failure in SetUp, hence the check for a server that never started.
  void TearDown() override {
    game.reset();
    if (gameServer) gameServer->Stop();
  }

  // A new game process on the same stored settings, signed in (registered
  // the first time) and in the lobby.
  void EnterLobby(bool registering) {
    engine::EngineConfig config;
    config.ContentFolder = testing::ContentDir().string();
    config.Http = http;
    game = std::make_unique<engine::Engine>(std::move(config));
    // The server's address is set before the login scene loads, so the start-up already finds it.
    ke_LoginProDataBase::SetDeployment(*game, {gameServer->BaseUrl(), std::string(Secret)});
    ASSERT_TRUE(RegisterScenes(*game).IsOk());
    ASSERT_TRUE(game->GetScenes().LoadScene(LoginSceneIndex).IsOk());
    ASSERT_TRUE(WaitFor([&] {
      // Instance() takes no engine argument, so this game's scope is entered before the call.
      engine::Engine::Scope scope(*game);
      ke_LoginPro* login = ke_LoginPro::Instance();
      return Shown(LoginScenePaths::GuestButton) && login != nullptr && login->GuestButton->Interactable();
    })) << "the start-up reached the sign-in panel";
    if (registering) {
      // Either of two buttons can lead to the sign-up form; the one on screen decides.
      Click(Shown(LoginScenePaths::RegisterButton) ? LoginScenePaths::RegisterButton
                                                   : LoginScenePaths::NewUserButton);
      Settle();
      Type(LoginScenePaths::SignUpUserName, "lin");
      Type(LoginScenePaths::SignUpNickName, "Lin");
      Type(LoginScenePaths::SignUpPassword, "lin-pass-1");
      Type(LoginScenePaths::SignUpConfirmPassword, "lin-pass-1");
      Type(LoginScenePaths::SignUpEmail, "lin@example.com");
      Click(LoginScenePaths::SignUpButton);
    } else {
      ASSERT_TRUE(player::Retype(*game, LoginScenePaths::SignInUserName, "lin"));
      ASSERT_TRUE(player::Retype(*game, LoginScenePaths::SignInPassword, "lin-pass-1"));
      Click(LoginScenePaths::SignInButton);
    }
    ASSERT_TRUE(WaitFor([&] { return Shown(LoginScenePaths::ContinueButton); }));
    Click(LoginScenePaths::ContinueButton);
    ASSERT_TRUE(WaitFor([&] { return Shown(Paths::CustomizeButton); }));
  }

  // The deadline runs on the wall clock, because server replies arrive in real time, while each
  // round advances the game by 1/60 s. The short sleep leaves processor time for the server's
  // threads.
  bool WaitFor(const std::function<bool()>& pred, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (pred()) return true;
      game->Step(1.0F / 60.0F);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more look after the deadline, so that the effect of the last step still counts.
    return pred();
  }
  void Settle() {
    // 36 steps of 1/60 s make 0.6 s of game time, with no condition to wait for.
    for (int i = 0; i < 36; ++i) game->Step(1.0F / 60.0F);
  }
  bool Shown(const char* path) { return player::IsShown(*game, path); }
  std::string Text(const std::string& path) { return player::TextAt(*game, path); }
  // A fatal assertion needs a void function and returns from this helper only: the test is marked
  // failed, but its body goes on.
  void Click(const std::string& path) { ASSERT_TRUE(player::Click(*game, path)) << path; }
  void Type(const char* path, const std::string& text) { ASSERT_TRUE(player::Type(*game, path, text)); }
  // Reads the server's own store and not what the game shows. The lookup can fail or find nobody;
  // both are reported, and a default account is returned so that callers have something to
  // compare.
  server::Account Stored() {
    auto account = gameServer->GetStore().FindAccountByName("lin");
    EXPECT_TRUE(account && account.Value());
    return account && account.Value() ? *account.Value() : server::Account{};
  }

  // Declared first and so destroyed last, after the server and the game that use files in it.
  testing::TempFolder folder{"rask-weapons-e2e"};
  std::unique_ptr<server::GameServer> gameServer;
  std::shared_ptr<net::HttpClient> http;
  std::unique_ptr<engine::Engine> game;
};

TEST_F(WeaponsE2e, ASavedLoadoutIsStoredAndComesBackAtTheNextSignIn) {
  EnterLobby(true);
  Click(Paths::ClassesButton);
  Settle();
  for (int i = 0; i < 3; ++i) Click(Paths::NextClass);  // recon
  Click(Paths::NextPrimary);
  Click(Paths::NextPrimary);
  Click(Paths::SaveLoadout);
  // The save travels over HTTP, so the store is read only once the window has reported the result.
  ASSERT_TRUE(WaitFor([&] { return Text(Paths::ClassesMessage) == "Loadout sent."; }));

  auto meta = protocol::ParseMetaData(Stored().MetaData);
  ASSERT_TRUE(meta) << Stored().MetaData;
  EXPECT_EQ(meta.Value().ClassKit, 3);
  // Only the slot that was changed is written; the other classes and slots are absent from the
  // text.
  EXPECT_EQ(meta.Value().WeaponsLoadouts, R"({"recon":{"Primary":"AWP"}})");

  // Dropping the engine discards the loadout held in memory, so what the second sign-in shows must
  // have been stored.
  game.reset();
  EnterLobby(false);
  Click(Paths::ClassesButton);
  Settle();
  EXPECT_EQ(Text(Paths::ClassName), "Class: recon");
  EXPECT_EQ(Text(std::string(Paths::SlotPrefix) + "0"), "Primary: AWP");
  // The class played carries its primary into the match.
  Click(Paths::ClassesClose);
  Click(LobbyScenePaths::PlayButton);
  // The player spawns a moment into the match, with the weapon in hand.
  ASSERT_TRUE(WaitFor([&] { return Text(MatchScenePaths::WeaponLine).find(" | ") != std::string::npos; }));
  // The weapon line has to begin with the saved gun's name, not just contain it.
  EXPECT_EQ(Text(MatchScenePaths::WeaponLine).rfind("AWP |", 0), 0U) << Text(MatchScenePaths::WeaponLine);
}

TEST_F(WeaponsE2e, ACamouflageBoughtWithCoinsIsOnTheRecordAndOnTheMatchGun) {
  EnterLobby(true);
  Click(Paths::CustomizeButton);
  Settle();
  for (int i = 0; i < 3; ++i) Click(Paths::NextCamo);  // Urban, 300 coins
  // Confirms the item and its price before buying, as the coin sums below depend on both.
  ASSERT_EQ(Text(std::string(Paths::EntryPrefix) + "4"), "Camouflage: Urban (300 coins)");
  Click(Paths::BuyCamo);
  ASSERT_TRUE(WaitFor([&] { return Text(Paths::CustomizerMessage) == "Camouflage bought."; }))
      << Text(Paths::CustomizerMessage);
  // 500 starting coins less 300.
  EXPECT_EQ(Stored().Coins, 200);
  EXPECT_EQ(Stored().Purchases, "1,3-");
  // The lobby's own display must agree with the server's record.
  EXPECT_EQ(Text(LobbyScenePaths::Coins).find("200") != std::string::npos, true)
      << Text(LobbyScenePaths::Coins);

  Click(Paths::CustomizerClose);
  Click(LobbyScenePaths::PlayButton);
  ASSERT_TRUE(WaitFor([&] { return Text(MatchScenePaths::WeaponLine).find(" | ") != std::string::npos; }));
  EXPECT_NE(Text(MatchScenePaths::WeaponLine).find("Camouflage Camos/Urban_HK416"), std::string::npos)
      << Text(MatchScenePaths::WeaponLine);
}

}  // namespace
}  // namespace rask
