#pragma once
// The bodies of the console's pages, from what the store holds. Each form
// that changes something carries the session's CSRF token.

#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace rask::server::console::pages {

std::string SignIn();
// The account's status, coins, purchases, play time and clan, its ban (if
// any) and tickets, with the forms that ban, unban and answer.
struct AccountView {
  server::Account Holder;
  std::optional<server::Clan> HolderClan;
  std::optional<server::Ban> CurrentBan;
  std::vector<Ticket> OwnTickets;
};
std::string AccountSearch(const std::string& name);
std::string AccountDetails(const AccountView& view, const std::string& csrf);
std::string Tickets(const std::vector<Ticket>& tickets, const std::string& csrf);
std::string Bans(const std::vector<Ban>& bans, const std::string& csrf);
// Coin totals the server refused for rising faster than the game allows, newest first.
std::string FlaggedCoins(const std::vector<CoinFlag>& flags);
std::string Settings(const std::string& userLimit, const std::string& gameVersion, const std::string& csrf);
// Charts of requests per second and latency per script; a table alone when
// the chart library is missing.
std::string Metrics(bool charts);
std::string BackLink(const std::string& href, const std::string& text);

}  // namespace rask::server::console::pages
