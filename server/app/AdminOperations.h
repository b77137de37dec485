#pragma once
// What an operator does on the store directly (`rask admin`). The operations
// work on the same database as the servers (several nodes on PostgreSQL
// included), so their changes are seen by every node at the next request.
//
// Each returns the text to show the operator, or an error: Invalid when the
// operator's input is wrong (the command line shows its usage), NotFound for
// an account or ticket that does not exist, else the store's failure.

#include <cstdint>
#include <string>

#include "platform/common/Result.h"
#include "server/store/Store.h"

namespace rask::server::admin {

struct BanOrder {
  std::string Name;
  std::string Reason;
  std::string Ip;  // empty: the account's last address
  std::string By = "Admin";
};

Result<std::string> BanAccount(Store& store, const BanOrder& order);
Result<std::string> UnbanAccount(Store& store, const std::string& name);
Result<std::string> ListBans(Store& store);
// Coin totals refused for rising faster than the game allows, newest first.
Result<std::string> ListFlaggedCoins(Store& store);
Result<std::string> ListTickets(Store& store, bool includeClosed);
Result<std::string> AnswerTicket(Store& store, std::int32_t id, const std::string& text,
                                 const std::string& by = "Support");
Result<std::string> SetUserLimit(Store& store, std::int32_t limit);
// The version text must fit the init reply: not empty, no "|", no line breaks.
Result<std::string> SetGameVersion(Store& store, const std::string& version);
Result<std::string> ShowAccount(Store& store, const std::string& name);
Result<std::string> SetRole(Store& store, const std::string& name, AccountStatus role);

}  // namespace rask::server::admin
