/*
 * Builds the login scene's step sequences and the installer that puts the game into an engine. The
 * sequence functions append steps to the caller's flow, so the order of calls is the order of
 * play: the sign-in panel is awaited, then filled in, then the signed-in panel is awaited. The
 * waits poll the live scene through IsShown and FindActive, and some also watch for the outdated
 * and ban notices.
 */
#include "tools/rask/play/flows/LoginSteps.h"

#include "game/LoginScene.h"
#include "game/Scenes.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/UIDriver.h"
#include "tools/rask/play/Steps.h"

namespace rask::play::login {

namespace {

using Paths = LoginScenePaths;

// Notices that end every flow of the scene: the player cannot go on.
std::string BlockingNotice(PlayerSession& player) {
  if (IsShown(player, Paths::Outdated)) return "the game shows the outdated-version notice";
  if (IsShown(player, Paths::Banned)) return "the game shows the ban notice";
  return {};
}

}  // namespace

// Compares whole strings, so a refusal with an added space, prefix or other punctuation is not
// recognised. The entries must stay equal to the words the game puts on the status line.
bool IsAccountRefusal(const std::string& statusText) {
  static const char* const Refusals[] = {
      "User with this name not exist",
      "Password is incorrect!",
      refusal::NameTaken,
      "Invalid email address please type a valid email.",
      "The email is already taken, please try new.",
      "Email can't be send.",
      refusal::NotActive,
      "User not found, have you sign out?",
      "User or email is not found, or they are not of the same account.",
  };
  for (const char* text : Refusals) {
    if (statusText == text) return true;
  }
  return false;
}

GameSetup MakeInstaller(SceneRegistrar registrar) {
  return [registrar = std::move(registrar)](PlayerSession& player, engine::Engine& engine) -> Status {
    // The user-limit fetch asks the server's host (scheme and authority of
    // the host path); the shipped asset leaves it to the deployment.
    const std::string& hostPath = player.Config().HostPath;
    const auto scheme = hostPath.find("://");
    const auto slash = scheme == std::string::npos ? std::string::npos : hostPath.find('/', scheme + 3);
    auto outreach = engine.GetResources().LoadJson("Outreach");
    nlohmann::json settings =
        outreach && outreach.Value().is_object() ? outreach.Value() : nlohmann::json::object();
    // Only this key is replaced; the asset's other settings stay as loaded. A missing or
    // non-object asset starts from an empty object instead of failing the start.
    settings["ServerBaseUrl"] = hostPath.substr(0, slash);
    engine.GetResources().AddJson("Outreach", std::move(settings));

    // The scenes must be registered before one can be loaded by index; a failed registration is
    // returned and no load is tried.
    if (auto registered = registrar(engine); !registered) return registered;
    return engine.GetScenes().LoadScene(LoginSceneIndex);
  };
}

Status InstallGame(PlayerSession& player, engine::Engine& engine) {
  static const GameSetup install = MakeInstaller(RegisterScenes);
  return install(player, engine);
}

bool IsShown(PlayerSession& player, const std::string& path) {
  return FindActive(player.Engine(), path) != nullptr;
}

void AwaitSignInPanel(Flow& flow) {
  flow.Then(WaitUntil(
      "wait for the sign-in panel",
      [](PlayerSession& player) {
        // An active panel is not enough: it may lie under the loading overlay, or the guest button
        // may not be interactable yet.
        if (!IsShown(player, Paths::SignIn) || IsShown(player, Paths::LoadingWindowContent)) return false;
        engine::GameObject* guest = FindActive(player.Engine(), Paths::GuestButton);
        const auto* button = guest != nullptr ? guest->GetComponent<engine::ui::Button>() : nullptr;
        return button != nullptr && button->IsInteractable();
      },
      ServerWait, BlockingNotice));
}

void AwaitSignedIn(Flow& flow, const std::string& nickName, const std::vector<std::string>& allowed) {
  // The status text is awaited before the panel, so both must appear in that order. Both waits
  // carry the same allowed list, since a tolerated refusal may still show during the second.
  flow.Then(Allowing(AwaitStatus("Sign In success!"), allowed));
  flow.Then(Allowing(WaitUntil(
                         "wait for the signed-in panel to welcome " + nickName,
                         [nickName](PlayerSession& player) {
                           return IsShown(player, Paths::SignedIn) &&
                                  TextAt(player.Engine(), Paths::Welcome).find(nickName) != std::string::npos;
                         },
                         ServerWait, BlockingNotice),
                     allowed));
}

void SignIn(Flow& flow, const std::string& userName, const std::string& password) {
  flow.Then(TypeInto(Paths::SignInUserName, userName));
  flow.Then(TypeInto(Paths::SignInPassword, password, true));
  flow.Then(Press(Paths::SignInButton));
}

void Register(Flow& flow, const PlayerAccount& account) {
  flow.Then(PressFirstShown({Paths::NewUserButton, Paths::RegisterButton}));
  flow.Then(WaitForObject(Paths::SignUpButton));
  flow.Then(TypeInto(Paths::SignUpUserName, account.UserName));
  flow.Then(TypeInto(Paths::SignUpNickName, account.NickName));
  flow.Then(TypeInto(Paths::SignUpPassword, account.Password, true));
  flow.Then(TypeInto(Paths::SignUpConfirmPassword, account.Password, true));
  flow.Then(TypeInto(Paths::SignUpEmail, account.Email));
  flow.Then(Press(Paths::SignUpButton));
}

StepPtr PressFirstShown(std::vector<std::string> paths, double timeoutSeconds) {
  std::string names;
  for (const auto& path : paths) names += (names.empty() ? "" : " or ") + path;
  return WaitUntil(
      "press " + names,
      [paths](PlayerSession& player) {
        // The order of paths is the order of preference, tried afresh at each poll. A button that
        // is hidden or not interactable is passed over, so a later one can be pressed; when none
        // qualifies, the wait goes on until the time-out.
        for (const auto& path : paths) {
          engine::GameObject* element = FindActive(player.Engine(), path);
          const auto* button = element != nullptr ? element->GetComponent<engine::ui::Button>() : nullptr;
          if (button == nullptr || !button->IsInteractable()) continue;
          player.Note("action", "press " + path);
          CountInstrumentedPress(player, *element);
          return engine::ui::Click(*element, player.Config().FrameSeconds);
        }
        return false;
      },
      timeoutSeconds);
}

StepPtr AwaitStatus(std::string text, double timeoutSeconds) {
  return WaitForText(Paths::StatusLine, std::move(text), timeoutSeconds);
}

}  // namespace rask::play::login
