/*
 * Runs an operator's commands against the store and turns each outcome into text ending in a line
 * break. Where input is checked, this happens before the first store call, so a rejected order
 * changes nothing. Store errors pass through FromStore, while a lookup or write that finds nothing
 * becomes NotFound with its own message. Nothing is kept between calls: all state lives in the
 * store.
 */
#include "server/app/AdminOperations.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "server/handlers/FieldReader.h"

namespace rask::server::admin {

namespace {

// Always UTC, so the output does not depend on the time zone of the machine; 0 gives "1970-01-01
// 00:00 UTC".
std::string Date(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

// A store failure keeps its text; Invalid is kept for the operator's input.
Error FromStore(const Error& error) {
  // Invalid makes the command line show its usage, which would mislead an operator whose input was
  // fine, so it becomes Refused here.
  return MakeError(error.Code == ErrorCode::Invalid ? ErrorCode::Refused : error.Code, error.Text);
}

Error NoAccount(const std::string& name) {
  return MakeError(ErrorCode::NotFound, "no account named " + name);
}

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The measuring call below uses up args, so the writing call needs its own copy, taken before
  // that.
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // A negative size means a formatting error and gives an empty string. For "#%d" with 42 the size
  // is 3.
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  // The extra byte is for the terminator, which lands on the one the string already keeps after
  // its last character.
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

const char* RoleName(AccountStatus status) {
  static const char* roles[] = {"normal", "admin", "moderator", "banned"};
  // The mask keeps the index within 0 to 3, so no status value can read past the four names.
  return roles[static_cast<int>(status) & 3];
}

}  // namespace

Result<std::string> BanAccount(Store& store, const BanOrder& order) {
  if (auto checked = CheckShownText(order.Reason, "the reason", limit::Reason); !checked)
    return checked.Err();
  if (auto checked = CheckShownText(order.By, "--by", limit::Name); !checked) return checked.Err();
  auto account = store.FindAccountByName(order.Name);
  if (!account) return FromStore(account.Err());
  // Two different misses: the check above is a failed lookup, this one a lookup that worked and
  // found no account.
  if (!account.Value()) return NoAccount(order.Name);
  // The name comes from the account found, not from the order, so the ban carries the name as
  // stored. An address in the order wins over the account's saved one; both may be empty.
  const Ban ban{account.Value()->Name, order.Reason, order.Ip.empty() ? account.Value()->SavedIp : order.Ip,
                order.By, 0};
  if (auto added = store.AddBan(ban); !added) return FromStore(added.Err());
  return "banned " + ban.Name + " (" + (ban.Ip.empty() ? "no address" : ban.Ip) + ")\n";
}

Result<std::string> UnbanAccount(Store& store, const std::string& name) {
  auto removed = store.RemoveBan(name);
  if (!removed) return FromStore(removed.Err());
  // The write itself succeeded here; the outcome value tells whether there was a ban to remove. No
  // account lookup is made, so the name goes to the store as typed.
  if (removed.Value() == WriteOutcome::NotFound)
    return MakeError(ErrorCode::NotFound, name + " is not banned");
  return "unbanned " + name + "\n";
}

Result<std::string> ListBans(Store& store) {
  auto bans = store.ListBans();
  if (!bans) return FromStore(bans.Err());
  if (bans.Value().empty()) return std::string("no bans\n");
  std::string text;
  for (const auto& ban : bans.Value()) {
    // Tabs separate the fields, with the free-text reason last.
    text += ban.Name + "\t" + ban.Ip + "\t" + Date(ban.Date) + "\tby " + ban.By + "\t" + ban.Reason + "\n";
  }
  return text;
}

Result<std::string> ListFlaggedCoins(Store& store) {
  auto flags = store.ListCoinFlags(1000);
  if (!flags) return FromStore(flags.Err());
  if (flags.Value().empty()) return std::string("no flagged coin totals\n");
  std::string text;
  for (const auto& f : flags.Value()) {
    // A flag without a name is shown by its account number, so account 17 appears as "#17".
    text += Date(f.At) + "\t" + (f.Name.empty() ? "#" + std::to_string(f.AccountId) : f.Name) + "\t" +
            std::to_string(f.CoinsBefore) + " -> " + std::to_string(f.CoinsAsked) + " refused\tfrom " +
            f.Address + "\n";
  }
  return text;
}

Result<std::string> ListTickets(Store& store, bool includeClosed) {
  // The store's flag has the opposite sense: leaving closed tickets out passes true.
  auto tickets = store.ListTickets(!includeClosed);
  if (!tickets) return FromStore(tickets.Err());
  if (tickets.Value().empty()) return std::string("no tickets\n");
  std::string text;
  for (const auto& t : tickets.Value()) {
    text += Format("#%d  %s  from %s%s%s\n    %s\n    %s\n", t.Id, Date(t.CreatedAt).c_str(), t.Name.c_str(),
                   t.Closed ? " (closed)" : "", t.Answer.empty() ? " (unanswered)" : "", t.Title.c_str(),
                   t.Content.c_str());
    // Added outside Format because the line exists only for answered tickets; the others carry
    // "(unanswered)" in their heading.
    if (!t.Answer.empty()) text += "    answer by " + t.AnsweredBy + ": " + t.Answer + "\n";
  }
  return text;
}

Result<std::string> AnswerTicket(Store& store, std::int32_t id, const std::string& text,
                                 const std::string& by) {
  if (auto checked = CheckShownText(text, "the answer", limit::TicketContent); !checked) return checked.Err();
  if (auto checked = CheckShownText(by, "--by", limit::Name); !checked) return checked.Err();
  auto answered = store.AnswerTicket(id, text, by);
  if (!answered) return FromStore(answered.Err());
  if (answered.Value() == WriteOutcome::NotFound)
    return MakeError(ErrorCode::NotFound, "no open ticket #" + std::to_string(id));
  return "answered ticket #" + std::to_string(id) + "\n";
}

Result<std::string> SetUserLimit(Store& store, std::int32_t limit) {
  // Settings are stored as text, so a limit of 200 is written as "200".
  if (auto set = store.SetSetting(kSettingUserLimit, std::to_string(limit)); !set)
    return FromStore(set.Err());
  return "user limit set to " + std::to_string(limit) + "\n";
}

Result<std::string> SetGameVersion(Store& store, const std::string& version) {
  // One occurrence of any of the three characters is enough to reject, so "1.0|b" fails. This
  // Invalid is returned directly, not through FromStore, because the operator's input is at fault.
  if (version.empty() || version.find_first_of("|\r\n") != std::string::npos) {
    return MakeError(ErrorCode::Invalid, "the game version must be non-empty without \"|\" or line breaks");
  }
  if (auto set = store.SetSetting(kSettingGameVersion, version); !set) return FromStore(set.Err());
  return "game version set to " + version + "\n";
}

Result<std::string> ShowAccount(Store& store, const std::string& name) {
  auto account = store.FindAccountByName(name);
  if (!account) return FromStore(account.Err());
  if (!account.Value()) return NoAccount(name);
  // Refers into the lookup result, which must stay alive until the function returns.
  const Account& a = *account.Value();
  std::string text =
      Format("id:          %d\nname:        %s\nnick:        %s\ne-mail:      %s%s\nrole:        %s%s\n",
             a.Id, a.Name.c_str(), a.Nick.c_str(), a.Email.empty() ? "(none)" : a.Email.c_str(),
             a.EmailVerified ? "" : " (not verified)", RoleName(a.Status), a.IsBanned ? " (banned)" : "");
  text += Format(
      "kills/deaths/score: %d / %d / %d\ncoins:       %d\nplay time:   %d s\naddress:     %s\n"
      "clan:        %d\npurchases:   %s\ncreated:     %s\n",
      a.Kills, a.Deaths, a.Score, a.Coins, a.PlayTime, a.SavedIp.c_str(), a.ClanId, a.Purchases.c_str(),
      Date(a.CreatedAt).c_str());
  auto ledger = store.CoinLedger(a.Id, 10);
  // A failed ledger read is not reported: the account details are still shown, just without the
  // coin changes.
  if (ledger && !ledger.Value().empty()) {
    text += "last coin changes:\n";
    for (const auto& entry : ledger.Value()) {
      text +=
          Format("  %s  %+lld -> %d  %s %s\n", Date(entry.At).c_str(), static_cast<long long>(entry.Delta),
                 entry.Balance, entry.Cause.c_str(), entry.Reference.c_str());
    }
  }
  return text;
}

Result<std::string> SetRole(Store& store, const std::string& name, AccountStatus role) {
  auto set = store.SetStatus(name, role);
  if (!set) return FromStore(set.Err());
  // The write doubles as the lookup: its outcome tells whether the account exists.
  if (set.Value() == WriteOutcome::NotFound) return NoAccount(name);
  return name + " is now " + RoleName(role) + "\n";
}

}  // namespace rask::server::admin
