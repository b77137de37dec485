#pragma once
// Steps of the clan menu's social windows that several flows share.

#include <string>

#include "tools/rask/play/PlayerScript.h"

namespace rask::play::clan {

// Seconds a player waits for the others of a run (a leader for the players
// who join, a joiner for the leader's clan): their earlier flows take their
// own time.
inline constexpr double MeetingWait = 300.0;

// From the lobby into the clan menu.
void EnterClanMenu(Flow& flow);
// From the clan menu back to the lobby.
void BackToLobby(Flow& flow);
// Presses the confirmation prompt's Yes once it asks.
void ConfirmPrompt(Flow& flow, const std::string& question);

}  // namespace rask::play::clan
