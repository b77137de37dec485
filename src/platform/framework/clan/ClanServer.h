#pragma once
// How the framework's clan windows reach the game's server. The framework
// only shows clans; the game's assembly installs the one implementation that
// sends the requests (and keeps the signed-in player's clan record in step
// with what the server confirmed). Without one, the windows say clans are
// not available.
//
// Each operation is a task the window awaits (co_await) from a task of its
// own: it shares the window's lifetime, so `out` (a local of the window's
// task) outlives it. It always finishes, filling `out`: Ok with the lists, or
// not Ok with a sentence for the player in Message.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Task.h"
#include "platform/framework/clan/ke_ClanMember.h"

namespace rask {

struct ClanCallResult {
  bool Ok = false;
  std::string Message;
  std::vector<ke_ClanMember> Members;
  std::vector<ke_ClanSummary> Clans;
};

class ClanServer {
 public:
  virtual ~ClanServer() = default;

  // The signed-in player's clan (-1 when in none) and account number (0 for none).
  virtual std::int32_t OwnClanID() const = 0;
  virtual std::int32_t OwnAccountID() const = 0;

  // Members of a clan, highest role first.
  virtual engine::Task Members(std::int32_t clanId, ClanCallResult& out) = 0;
  virtual engine::Task Kick(std::int32_t accountId, ClanCallResult& out) = 0;
  virtual engine::Task ChangeRole(std::int32_t accountId, bool promote, ClanCallResult& out) = 0;
  // The signed-in player leaves their clan.
  virtual engine::Task Leave(ClanCallResult& out) = 0;
  virtual engine::Task Join(std::int32_t clanId, ClanCallResult& out) = 0;
  // Clans whose name contains text, best first.
  virtual engine::Task Search(std::string text, ClanCallResult& out) = 0;
  // The best clans by score.
  virtual engine::Task Top(ClanCallResult& out) = 0;

  static void Install(engine::Engine& engine, std::shared_ptr<ClanServer> server);
  // The installed server; none when the game installed none.
  static ClanServer* Of(engine::Engine& engine);
};

}  // namespace rask
