#pragma once
// Step sequences the login-scene flows share: waiting for the start-up to
// hand the scene to the player, signing in, registering, and the checks a
// player makes with their eyes (which panel shows, what the status line says).

#include <functional>
#include <string>
#include <vector>

#include "tools/rask/play/PlayerScript.h"
#include "tools/rask/play/PlayerSession.h"

namespace rask::play::login {

// Game seconds a step that waits on the server may take: the server's and the
// client's own time-outs come first.
inline constexpr double ServerWait = 45.0;

// The game's words on the status line for a server's refusal of an account
// request (the account error codes), as the player reads them.
namespace refusal {
inline constexpr const char* NameTaken = "User with this name already exist";
inline constexpr const char* NotActive = "Your account is not active yet, verify your email to active.";
}  // namespace refusal
// True for a status-line text that is one of those refusals.
bool IsAccountRefusal(const std::string& statusText);

// Registers the game's scenes with an engine (rask::RegisterScenes by default).
using SceneRegistrar = std::function<Status(engine::Engine&)>;

// The installer of every game start: the deployment's server host for the
// user-limit fetch, the scenes, and the login scene loaded.
GameSetup MakeInstaller(SceneRegistrar registrar);
// MakeInstaller with the game's own scene list.
Status InstallGame(PlayerSession& player, engine::Engine& engine);

// True while the object at path is active in the scene.
bool IsShown(PlayerSession& player, const std::string& path);

// Waits until the start-up is over and the sign-in panel is the player's: the
// panel shows, the loading overlay is gone and the guest button can be
// pressed (the ban check made it so). Fails at once on the outdated or the
// ban notice.
void AwaitSignInPanel(Flow& flow);
// Waits until the signed-in panel shows and welcomes the player's nick;
// `allowed` refusals may show meanwhile (a name the sign-up finds taken).
void AwaitSignedIn(Flow& flow, const std::string& nickName, const std::vector<std::string>& allowed = {});
// Types the name and password into the sign-in panel and presses Sign in.
void SignIn(Flow& flow, const std::string& userName, const std::string& password);
// Opens the registration panel (whichever of its two buttons the user-limit
// flag left visible), fills it in and presses Create account.
void Register(Flow& flow, const PlayerAccount& account);
// Presses the first of the buttons that shows.
StepPtr PressFirstShown(std::vector<std::string> paths, double timeoutSeconds = Step::DefaultTimeout);
// Waits for the status line to show text.
StepPtr AwaitStatus(std::string text, double timeoutSeconds = ServerWait);

}  // namespace rask::play::login
