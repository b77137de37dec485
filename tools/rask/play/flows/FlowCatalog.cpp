#include "tools/rask/play/flows/FlowCatalog.h"

#include <algorithm>
#include <array>

#include "backend/SceneIndex.h"
#include "game/LoginScene.h"
#include "game/clan/ClanScene.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/SupportPanel.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/LocalFacebookSdk.h"
#include "tools/rask/play/Steps.h"
#include "tools/rask/play/flows/Flows.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

namespace {

constexpr std::array<PlayerPath, 4> OtherPaths = {PlayerPath::Guest, PlayerPath::WrongPassword,
                                                  PlayerPath::TakenName, PlayerPath::Facebook};
constexpr std::array<const char*, 8> Nicks = {"Falcon", "Viper", "Ghost", "Raven",
                                              "Blaze",  "Nova",  "Echo",  "Onyx"};

std::string RandomAlphanumeric(std::mt19937_64& random, std::size_t length) {
  static constexpr char Alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof Alphabet - 2);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += Alphabet[pick(random)];
  return text;
}

void MainPath(PlayerScript& script, int index, const PlayerAccount& account, const CatalogOptions& options,
              const std::shared_ptr<SocialBoard>& board) {
  const GameFeatures& features = options.Features;
  script.Add(StartupFlow());
  script.Add(RegisterFlow(account, true, options.Mail));
  script.Add(EnterLobbyFlow());
  if (!features.Lobby) {
    // The login scene's own panels carry the account's later life.
    script.Add(RememberedSignInFlow(account.NickName));
    script.Add(PasswordChangeFlow(account));
    script.Add(SignOutFlow());
    script.Add(SignInNewPasswordFlow(account, account.NickName));
    script.Add(EnterLobbyFlow());
    return;
  }
  script.Add(ProfileNickFlow(account));
  if (features.Shop) {
    script.Add(ShopBrowseFlow());
    script.Add(ShopNoCoinsFlow());
    script.Add(ShopBuyFlow(account.NewNickName));
    script.Add(CoinPackFlow());
  }
  if (features.Match) {
    // Dressed in the lobby, seen in the match, where the scope is tried.
    script.Add(CustomizeFlow());
    script.Add(ScopeFlow());
  }
  script.Add(LoadoutFlow());
  // In a clan, the end of the match sends the clan score too.
  script.Add(ClanCreateFlow(account));
  // The lobby's social screens, with the other players of the run.
  const std::size_t place = board->TakePlace(account.NewNickName);
  if (features.Clans) {
    script.Add(ClanMembersFlow(board, place));
    script.Add(TopClansFlow());
  }
  if (features.Room) script.Add(FriendsFlow(board, place));
  if (features.Match) script.Add(MatchFlow(3, 1));
  if (features.Match) script.Add(MatchHudFlow());
  // Players with an even number (odd index) also try Reset after saving.
  if (features.Match && features.ControlEditor) script.Add(ControlsEditorFlow(index % 2 == 1));
  // Quitting from the lobby without signing out.
  script.Add(RememberedSignInFlow(account.NewNickName));
  // Written under the new nick, and read back after the sign-in below: the
  // ticket follows the account through the rename.
  if (features.Support) script.Add(SupportTicketFlow());
  script.Add(EnterLobbyFlow());
  // The loadout came back with the sign-in's metadata.
  script.Add(LoadoutAgainFlow());
  script.Add(ProfilePasswordFlow(account));
  script.Add(ProfileSignOutFlow());
  script.Add(SignInFlow("sign-in", account.UserName, account.NewPassword, account.NewNickName));
  // The sign-in asked the support panel to check for the open ticket.
  if (features.Support) script.Add(SupportCheckFlow());
  // The login scene's sign-out forgets the remembered session.
  script.Add(SignOutFlow());
  script.Add(SignInNewPasswordFlow(account, account.NewNickName));
  script.Add(EnterLobbyFlow());
}

}  // namespace

const char* PlayerPathName(PlayerPath path) {
  switch (path) {
    case PlayerPath::Main:
      return "main";
    case PlayerPath::Guest:
      return "guest";
    case PlayerPath::WrongPassword:
      return "wrong-password";
    case PlayerPath::TakenName:
      return "taken-name";
    case PlayerPath::Facebook:
      return "facebook";
  }
  return "main";
}

PlayerPath ChoosePath(int index, std::uint64_t seed, std::mt19937_64& random) {
  if (index == 0) return PlayerPath::Main;
  if (index <= static_cast<int>(OtherPaths.size())) {
    // The same order for every player of a run: a stream of the seed alone.
    std::array<PlayerPath, 4> order = OtherPaths;
    std::mt19937_64 shuffle(seed);
    std::shuffle(order.begin(), order.end(), shuffle);
    return order[static_cast<std::size_t>(index - 1)];
  }
  // Most players take the main path; the others share the rest evenly.
  std::uniform_int_distribution<int> draw(0, 99);
  const int roll = draw(random);
  return roll < 70 ? PlayerPath::Main : OtherPaths[static_cast<std::size_t>((roll - 70) / 8 % 4)];
}

PlayerAccount MakeAccount(int index, const std::string& runTag, std::mt19937_64& random) {
  PlayerAccount account;
  account.UserName = "p" + runTag + "n" + std::to_string(index + 1);
  std::uniform_int_distribution<std::size_t> nick(0, Nicks.size() - 1);
  // Nicks are unique on the server, so they carry the run's tag too: a second
  // run against the same server must not find its nicks taken.
  account.NickName = std::string(Nicks[nick(random)]) + runTag + std::to_string(index + 1);
  account.NewNickName = std::string(Nicks[nick(random)]) + "X" + runTag + std::to_string(index + 1);
  account.Password = RandomAlphanumeric(random, 12);
  account.NewPassword = RandomAlphanumeric(random, 12);
  account.Email = account.UserName + "@example.org";
  return account;
}

Planner MakePlanner(CatalogOptions options, std::uint64_t seed) {
  auto board = std::make_shared<SocialBoard>();
  return [options, seed, board](int index, std::mt19937_64& random) {
    PlayerPlan plan;
    plan.Account = MakeAccount(index, options.RunTag, random);
    plan.Setup = login::MakeInstaller(options.Scenes);
    plan.StatusLine = StatusLineWatch{StatusLinePaths(), login::IsAccountRefusal};
    PlayerScript& script = plan.Script;
    const PlayerAccount& account = plan.Account;
    switch (ChoosePath(index, seed, random)) {
      case PlayerPath::Main:
        MainPath(script, index, account, options, board);
        break;
      case PlayerPath::Guest:
        script.Add(StartupFlow());
        script.Add(GuestFlow());
        if (options.Features.Shop) script.Add(ShopGuestFlow());
        break;
      case PlayerPath::WrongPassword:
        script.Add(StartupFlow());
        script.Add(RegisterFlow(account, false, options.Mail));
        script.Add(SignOutFlow());
        script.Add(WrongPasswordFlow(account));
        break;
      case PlayerPath::TakenName:
        script.Add(StartupFlow());
        script.Add(RegisterFlow(account, false, options.Mail));
        script.Add(SignOutFlow());
        script.Add(TakenNameFlow(account));
        break;
      case PlayerPath::Facebook: {
        // A Facebook account's game account is named by its e-mail address.
        plan.Account.UserName = plan.Account.Email;
        sdk::FacebookProfile profile{"fb-" + options.RunTag + std::to_string(index + 1),
                                     plan.Account.NickName, plan.Account.Email};
        auto facebook =
            std::make_shared<sdk::LocalFacebookSdk>(sdk::LocalFacebookSdk::Settings{profile, false, {}});
        plan.Setup = [facebook, install = plan.Setup](PlayerSession& player, engine::Engine& engine) {
          sdk::InstallFacebook(engine, facebook);
          return install(player, engine);
        };
        script.Add(StartupFlow());
        script.Add(FacebookFlow("facebook", plan.Account, facebook, options.Mail));
        script.Add(SignOutFlow());
        script.Add(FacebookFlow("facebook-again", plan.Account, facebook, options.Mail));
        break;
      }
    }
    return plan;
  };
}

GameFeatures DetectGameFeatures(const std::string& contentFolder, const login::SceneRegistrar& scenes) {
  GameFeatures features;
  engine::EngineConfig config;
  config.ContentFolder = contentFolder;
  engine::Engine scratch(std::move(config));
  // The scratch game has no server: its complaints are not the run's.
  scratch.GetLog().SetCapacity(0);
  engine::Engine::Scope scope(scratch);
  if (!scenes(scratch)) return features;
  features.Match = scratch.GetScenes().FindScene(std::string(MatchSceneName)) != nullptr;
  if (scratch.GetScenes().LoadScene(LoginSceneIndex)) {
    scratch.Step(0.0F);
    features.Support = FindActive(scratch, std::string(LoginScenePaths::Canvas) + "/" +
                                               SupportPanelPaths::ShowButton) != nullptr;
  }
  if (scratch.GetScenes().LoadScene(MainMenuSceneIndex)) {
    scratch.Step(0.0F);
    features.Lobby = FindActive(scratch, LobbyScenePaths::ProfileButton) != nullptr;
    features.ControlEditor = FindActive(scratch, LobbyScenePaths::ControlsButton) != nullptr &&
                             scratch.GetScenes().FindScene(ControlEditorSceneIndex) != nullptr;
    features.Shop = FindActive(scratch, LobbyScenePaths::ShopButton) != nullptr;
    features.Room = FindActive(scratch, LobbyScenePaths::RoomButton) != nullptr;
  }
  if (scratch.GetScenes().LoadScene(ClanMenuSceneName)) {
    scratch.Step(0.0F);
    features.Clans = FindActive(scratch, ClanScenePaths::MyClanButton) != nullptr;
  }
  return features;
}

std::vector<std::string> StatusLinePaths() { return {LoginScenePaths::StatusLine}; }

std::vector<std::string> PanelPaths() {
  using Paths = LoginScenePaths;
  return {Paths::Terms,        Paths::Outdated, Paths::Banned,     Paths::LoadingWindowContent,
          Paths::ResetRequest, Paths::ResetKey, Paths::GuestButton};
}

}  // namespace rask::play
