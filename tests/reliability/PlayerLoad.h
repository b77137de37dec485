#pragma once
// One player's mixed write load on a campaign server, with a model of what
// the store must hold. The player sends one request at a time: progress
// saves, play time, coin changes, shop purchases, support tickets, coin-pack
// credits and registrations of further accounts. A reply with the request's
// token is an acknowledged write and moves the model on; a refusal leaves it;
// a request without a reply (the server was killed under it) is the one write
// that may or may not have happened, and the player stops there.

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reliability/CampaignServer.h"
#include "reliability/StoreView.h"

namespace rask::testing {

// What the store holds for one account, as far as the load touches it.
struct AccountState {
  std::int64_t Kills = 0, Deaths = 0, Score = 0, Coins = 0, PlayTime = 0;
  std::string Purchases;
  std::int64_t Tickets = 0, Receipts = 0;
  bool operator==(const AccountState&) const = default;
};
std::string Describe(const AccountState& state);

// The account as the file holds it; none when it is not there.
std::optional<AccountState> ReadAccount(const StoreView& store, std::int32_t id);

class PlayerLoad {
 public:
  // Registers the player's account; false when the server refused.
  bool Register(const CampaignServer& server, const std::string& name);

  // Sends requests until one gets no reply or `stop` is set.
  void Run(const CampaignServer& server, std::mt19937& random, const std::atomic<bool>& stop);

  // Compares the store with the model: the state after the last acknowledged
  // write, or after the unanswered one. Then takes the stored state as the
  // model's, for the next run. Returns the failures (empty when it holds).
  // storedNames: every account name the store holds.
  std::vector<std::string> CheckAndSettle(const StoreView& store, const std::set<std::string>& storedNames);

  std::int64_t Acknowledged() const { return acknowledged; }
  std::int64_t Unanswered() const { return unanswered; }

 private:
  enum class Outcome { Acknowledged, Refused, NoReply, Wrong };
  Outcome SendOne(const CampaignServer& server, std::mt19937& random);

  std::string name;
  std::int32_t id = 0;
  AccountState confirmed;
  std::optional<AccountState> pending;  // after the unanswered write
  // Further accounts this player registered: the acknowledged ones must be
  // there; the unanswered one may be.
  std::set<std::string> registered;
  std::optional<std::string> pendingRegistration;
  std::int64_t acknowledged = 0;
  std::int64_t unanswered = 0;
  std::int64_t serial = 0;
  std::vector<std::string> wrongReplies;
};

}  // namespace rask::testing
