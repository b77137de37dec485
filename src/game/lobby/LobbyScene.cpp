// The lobby scene: top bar, profile window, ranking window, waiting room.

#include "game/lobby/LobbyScene.h"

#include "analytics/ClickDetector.h"
#include "analytics/FirebaseLogBehavior.h"
#include "controls/CustomControlGameManager.h"
#include "game/clan/WaitingRoomPanel.h"
#include "game/framework/LobbyStoreLink.h"
#include "game/lobby/ShopWindow.h"
#include "game/lobby/WeaponWindows.h"
#include "game/widgets/SceneWidgets.h"
#include "platform/engine/ui/UIFactory.h"
#include "platform/framework/lobby/ke_Lobby.h"
#include "platform/framework/lobby/ke_RankingWindow.h"
#include "profile/ke_UserProfile.h"

namespace rask {

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vector2;
using engine::ui::InputField;

// With positions counted from the centre, a bar 80 high at y 500 reaches 540, half the height
// given here, so it touches the top edge.
constexpr Vector2 Screen{1920.0F, 1080.0F};
constexpr Vector2 WindowSize{1000.0F, 800.0F};

// Needs the profile component and the waiting room to exist already, since its buttons are bound
// to them.
void BuildTopBar(Engine& engine, GameObject& canvas, ke_Lobby& lobby, ke_UserProfile& profile,
                 GameObject& waitingRoom) {
  GameObject& bar = scene::Group(engine, "TopBar", canvas, {Screen.x, 80.0F}, {0.0F, 500.0F});
  lobby.PlayerNameText = &scene::Label(engine, "PlayerName", bar, {-700.0F, 0.0F}, {}, {400.0F, 48.0F});
  lobby.CoinsText = &scene::Label(engine, "Coins", bar, {-350.0F, 0.0F}, {}, {200.0F, 48.0F});
  // Lobby and profile share these two labels, so a text set through either one replaces the
  // other's.
  profile.NameText = lobby.PlayerNameText;
  profile.BarCoinsText = lobby.CoinsText;
  // The shop is looked up when the button is pressed, which is why it can be built after this bar.
  // The button covers x -240 to -130, between the coins label ending at -250 and the Profile
  // button starting at -120.
  scene::Button(engine, "ShopButton", bar, {-185.0F, 0.0F}, "Shop", [&engine] { OpenShop(engine); },
                {110.0F, 64.0F});
  scene::Button(engine, "ProfileButton", bar, {0.0F, 0.0F}, "Profile",
                scene::Call(profile, &ke_UserProfile::OnProfile), {240.0F, 64.0F});
  scene::Button(engine, "RankingButton", bar, {300.0F, 0.0F}, "Ranking",
                scene::Call(profile, &ke_UserProfile::OpenRanking), {240.0F, 64.0F});
  // Covers x 425 to 525, with Ranking ending at 420 and Play starting at 530, so there is no room
  // to widen it without moving its neighbours.
  scene::Button(engine, "RoomButton", bar, {475.0F, 0.0F}, "Room",
                [room = engine::Ref<GameObject>(waitingRoom)] {
                  if (GameObject* live = room.Get()) OpenWaitingRoom(*live);
                },
                {100.0F, 64.0F});
  scene::Button(engine, "PlayButton", bar, {650.0F, 0.0F}, "Play",
                [&engine] { static_cast<void>(engine.GetScenes().LoadScene(MatchSceneName)); },
                {240.0F, 64.0F});
  scene::Button(engine, "ClansButton", bar, {870.0F, 0.0F}, "Clans",
                [&engine] { static_cast<void>(engine.GetScenes().LoadScene(ClanMenuSceneName)); },
                {160.0F, 64.0F});
}

void BuildSettings(Engine& engine, GameObject& window, ke_UserProfile& profile) {
  // Sits at y -330 to 90 in the window, below the row of buttons at 140 and above the log line at
  // -370.
  GameObject& settings =
      scene::Group(engine, "Settings", window, {WindowSize.x, 420.0F}, {0.0F, -120.0F}, false);
  profile.SettingsWindow = &settings;

  // The nick form takes x -490 to -10 and the password form 10 to 490, so they can be open side by
  // side within the window's 1000.
  GameObject& changeName =
      scene::Group(engine, "ChangeName", settings, {480.0F, 300.0F}, {-250.0F, -40.0F}, false);
  profile.ChangeNameWindow = &changeName;
  // One button both opens and closes the form, by flipping the form's own active flag.
  auto& entry = scene::Button(engine, "ChangeNameButton", settings, {-250.0F, 170.0F}, "Change nick name",
                              [window = engine::Ref<GameObject>(changeName)] {
                                if (GameObject* form = window.Get()) form->SetActive(!form->ActiveSelf());
                              });
  profile.ChangeNameButton = &entry.GetGameObject();
  // Both forms have a child named CurrentPassword and one named ConfirmButton. Their parents keep
  // the paths apart, and the profile holds each password input in a field of its own, so the two
  // must not be swapped.
  profile.CurrentPassNick =
      &scene::Input(engine, "CurrentPassword", changeName, {0.0F, 80.0F}, InputField::ContentType::Password);
  profile.NewNickInput = &scene::Input(engine, "NewNick", changeName, {0.0F, 10.0F});
  scene::Button(engine, "ConfirmButton", changeName, {0.0F, -70.0F}, "Change nick",
                scene::Call(profile, &ke_UserProfile::ChangeName));

  GameObject& changePassword =
      scene::Group(engine, "ChangePassword", settings, {480.0F, 400.0F}, {250.0F, 0.0F});
  profile.CurrentPassInput = &scene::Input(engine, "CurrentPassword", changePassword, {0.0F, 150.0F},
                                           InputField::ContentType::Password);
  profile.NewPassInput =
      &scene::Input(engine, "NewPassword", changePassword, {0.0F, 80.0F}, InputField::ContentType::Password);
  profile.RePassInput = &scene::Input(engine, "RepeatPassword", changePassword, {0.0F, 10.0F},
                                      InputField::ContentType::Password);
  scene::Button(engine, "ConfirmButton", changePassword, {0.0F, -70.0F}, "Change password",
                scene::Call(profile, &ke_UserProfile::ChangePass));
}

void BuildProfile(Engine& engine, ke_UserProfile& profile) {
  GameObject& root = profile.GetGameObject();
  // The component sits on the root, which stays active, while the hidden part is this child.
  // Closing the window therefore does not switch the component off.
  GameObject& window = scene::Group(engine, "ProfileWindow", root, WindowSize, {}, false);
  profile.ProfileWindow = &window;
  scene::Cover(engine, "Background", window, WindowSize, true);
  profile.ProfileNameText = &scene::Label(engine, "ProfileName", window, {0.0F, 350.0F});
  // The figures form a grid of two rows and three columns. Centres 300 apart and cells 300 wide
  // make the columns meet without overlapping.
  profile.ScoreText = &scene::Label(engine, "Score", window, {-300.0F, 280.0F}, {}, {300.0F, 48.0F});
  profile.KillsText = &scene::Label(engine, "Kills", window, {0.0F, 280.0F}, {}, {300.0F, 48.0F});
  profile.DeathsText = &scene::Label(engine, "Deaths", window, {300.0F, 280.0F}, {}, {300.0F, 48.0F});
  profile.PlayTimeText = &scene::Label(engine, "PlayTime", window, {-300.0F, 220.0F}, {}, {300.0F, 48.0F});
  profile.CoinsText = &scene::Label(engine, "Coins", window, {0.0F, 220.0F}, {}, {300.0F, 48.0F});
  // This group takes the last cell of the grid and the label inside has no offset, so moving the
  // group moves the clan name with it.
  GameObject& clan = scene::Group(engine, "Clan", window, {300.0F, 48.0F}, {300.0F, 220.0F});
  profile.ClanText = &scene::Label(engine, "ClanName", clan, {}, {}, {300.0F, 48.0F});
  profile.LogText = &scene::Label(engine, "Log", window, {0.0F, -370.0F});
  scene::Button(engine, "SettingsButton", window, {-250.0F, 140.0F}, "Account settings",
                scene::Call(profile, &ke_UserProfile::OnSettings));
  scene::Button(engine, "SignOutButton", window, {250.0F, 140.0F}, "Sign out",
                scene::Call(profile, &ke_UserProfile::SignOut));
  BuildSettings(engine, window, profile);

  // A child of the root and not of the window, so it can be shown whether or not the profile
  // window is open.
  GameObject& success = scene::Group(engine, "Success", root, {600.0F, 300.0F}, {}, false);
  scene::Cover(engine, "Background", success, {600.0F, 300.0F}, true);
  scene::Label(engine, "Message", success, {0.0F, 60.0F}, "Saved!", {600.0F, 48.0F});
  scene::Button(engine, "OkButton", success, {0.0F, -60.0F}, "OK",
                [window = engine::Ref<GameObject>(success)] {
                  if (GameObject* shown = window.Get()) shown->SetActive(false);
                });
  profile.SuccessWindow = &success;
}

void BuildRanking(Engine& engine, GameObject& canvas) {
  GameObject& root = scene::Group(engine, "Ranking", canvas, WindowSize);
  // Same split as the profile: the component is on the active root and opens or closes the hidden
  // child.
  auto& ranking = root.AddComponent<ke_RankingWindow>();
  GameObject& window = scene::Group(engine, "Window", root, WindowSize, {}, false);
  scene::Cover(engine, "Background", window, WindowSize, true);
  scene::Label(engine, "Title", window, {0.0F, 350.0F}, "Ranking");
  scene::Button(engine, "CloseButton", window, {0.0F, -350.0F}, "Close",
                scene::Call(ranking, &ke_RankingWindow::Close));
  ranking.Window = &window;
}

}  // namespace

void BuildLobbyScene(Engine& engine) {
  // The canvas name is part of every path in LobbyScenePaths, and OpenShop searches for the same
  // name, so they have to change together.
  GameObject& canvas = engine::ui::CreateCanvas(engine, LobbyScenePaths::Canvas);
  auto& lobby = canvas.AddComponent<ke_Lobby>();
  canvas.AddComponent<LobbyStoreLink>();
  canvas.AddComponent<ClickDetector>();
  canvas.AddComponent<FirebaseLogBehavior>();
  auto& controls = canvas.AddComponent<CustomControlGameManager>();
  scene::Button(engine, "ControlsButton", canvas, {-820.0F, -490.0F}, "Controls",
                scene::Call(controls, &CustomControlGameManager::LoadCustomizableControlScene),
                {240.0F, 64.0F});
  GameObject& profileRoot = scene::Group(engine, "Profile", canvas, WindowSize);
  auto& profile = profileRoot.AddComponent<ke_UserProfile>();
  // The waiting room and the profile come before the top bar, which takes references to both.
  GameObject& waitingRoom = BuildWaitingRoom(engine, canvas);
  BuildTopBar(engine, canvas, lobby, profile, waitingRoom);
  BuildProfile(engine, profile);
  BuildRanking(engine, canvas);
  // Has to be built under this canvas, because OpenShop looks for the shop among its children.
  BuildShopWindow(engine, canvas);
  BuildWeaponWindows(engine, canvas);
}

Status RegisterLobbyScene(Engine& engine, std::string name) {
  // Hands over the builder as a function; no lobby object is created by this call.
  return engine.GetScenes().Register(MainMenuSceneIndex, std::move(name), BuildLobbyScene);
}

}  // namespace rask
