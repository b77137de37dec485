#pragma once
// The game's side of the framework's clan windows: sends their requests to
// the Clans script (hash: the user token, the secret alone) for the
// signed-in player, and keeps the player's user record and clan record in
// step with what the server confirmed: a leave or a join changes the clan,
// and a member list of the player's own clan gives the player's role (or
// shows that they were kicked). Installed per game by the scenes that show
// clan windows (InstallClanServerLink).

#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Task.h"
#include "platform/framework/clan/ClanServer.h"

namespace rask {

class ClanServerLink : public ClanServer {
 public:
  std::int32_t OwnClanID() const override;
  std::int32_t OwnAccountID() const override;
  engine::Task Members(std::int32_t clanId, ClanCallResult& out) override;
  engine::Task Kick(std::int32_t accountId, ClanCallResult& out) override;
  engine::Task ChangeRole(std::int32_t accountId, bool promote, ClanCallResult& out) override;
  engine::Task Leave(ClanCallResult& out) override;
  engine::Task Join(std::int32_t clanId, ClanCallResult& out) override;
  engine::Task Search(std::string text, ClanCallResult& out) override;
  engine::Task Top(ClanCallResult& out) override;
};

// Installs a ClanServerLink into the engine unless one is there.
void InstallClanServerLink(engine::Engine& engine);

}  // namespace rask
