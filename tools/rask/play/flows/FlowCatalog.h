#pragma once
// Which flows each player runs. Player 1 takes the main path (the one its
// transcript tells): start-up, registration, the lobby's profile window, a
// clan of its own (when its coins pay for one), a match, the control layout editor and a match with the
// saved layout (those with an even player number also try Reset), a remembered sign-in, a support ticket, a
// password change, sign-out and a sign-in with the new password, each part as far as this build's scenes
// offer it (GameFeatures). The next four players take the other paths (guest, wrong password, taken name,
// Facebook) in an order the seed decides, so every branch shows in a run of five; the rest draw their path
// from the seed.

#include <memory>
#include <string>
#include <vector>

#include "game/Scenes.h"
#include "tools/rask/play/Mailbox.h"
#include "tools/rask/play/PlayRunner.h"
#include "tools/rask/play/flows/LoginSteps.h"

namespace rask::play {

enum class PlayerPath { Main, Guest, WrongPassword, TakenName, Facebook };

const char* PlayerPathName(PlayerPath path);

// What this build's scenes offer beyond the login scene; the main path takes
// in each part that is there.
struct GameFeatures {
  bool Lobby = false;          // the main menu is the lobby with its profile window
  bool Match = false;          // the lobby's Play leads to a match scene
  bool Support = false;        // the login scene carries the support panel
  bool Clans = false;          // the lobby's Clans button leads to the clan menu's social windows
  bool Room = false;           // the lobby has the waiting room
  bool ControlEditor = false;  // the lobby leads to the control layout editor
  bool Shop = false;           // the lobby has its Shop button
};

struct CatalogOptions {
  // Makes this run's account names its own, so runs against one server do
  // not collide (letters and digits).
  std::string RunTag;
  GameFeatures Features;
  // Registers the game's scenes at every game start.
  login::SceneRegistrar Scenes = RegisterScenes;
  // The server's outbox, where players find the links that confirm their
  // e-mail address; null: they cannot read mail.
  std::shared_ptr<Mailbox> Mail;
};

// Looks at the scenes `scenes` registers, in a scratch game on the content
// folder: is the main menu the lobby, is there a match scene, does the login
// scene carry the support panel.
GameFeatures DetectGameFeatures(const std::string& contentFolder, const login::SceneRegistrar& scenes);

// The path of player `index`; draws from random for players past the fifth.
PlayerPath ChoosePath(int index, std::uint64_t seed, std::mt19937_64& random);
// A new account for player `index`: a name unique to the run, a nick, two
// passwords and an e-mail address.
PlayerAccount MakeAccount(int index, const std::string& runTag, std::mt19937_64& random);

Planner MakePlanner(CatalogOptions options, std::uint64_t seed);
// The object paths of the status line(s), for the transcript.
std::vector<std::string> StatusLinePaths();
// Objects besides the scenes' panels that a player sees come and go.
std::vector<std::string> PanelPaths();

}  // namespace rask::play
