// `rask admin`: what an operator does on the store directly. It works on the
// same database as the servers (several nodes on PostgreSQL included), so
// its changes are seen by every node at the next request.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "protocol/Numbers.h"
#include "server/app/Commands.h"
#include "server/handlers/FieldReader.h"
#include "server/store/Store.h"

namespace rask::server {

namespace {

// Run holds the commands and their argument checks, so a change there needs one here too.
const char* AdminUsage = R"(usage: rask admin [--db URL] COMMAND [ARGUMENTS]

Works on the store of the servers (default sqlite:rask.db, or RASK_DB_URL).

  ban NAME --reason TEXT [--ip ADDRESS] [--by STAFF]   ban an account
  unban NAME                                           lift a ban
  bans                                                 list bans
  tickets [--all]                                      list open (or all) support tickets
  answer ID TEXT [--by STAFF]                          answer a support ticket
  user-limit N                                         set the user-limit flag
  game-version TEXT                                    set the version clients must run
  show NAME                                            show an account
  set-role NAME normal|admin|moderator                 set an account's role
  --help                                               this text
)";

// Formats in UTC whatever the machine's time zone, so 0 gives "1970-01-01 00:00 UTC".
std::string Date(std::int64_t unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &tm);
  return text;
}

// Exit status 1: the command was well formed, but the store failed or what it named was not found.
int Fail(const std::string& text) {
  std::fprintf(stderr, "rask admin: %s\n", text.c_str());
  return 1;
}

// Exit status 2: the command line itself is wrong. Scripts can tell this apart from the 1 that
// Fail returns.
int Usage(const std::string& text) {
  std::fprintf(stderr, "rask admin: %s (see rask admin --help)\n", text.c_str());
  return 2;
}

// Pulls "--name value" pairs out of args; the rest stays positional.
struct Arguments {
  // The command comes first, so its own arguments start at index 1 and the size checks in Run
  // count the command as well.
  std::vector<std::string> positional;
  // Keys keep their leading dashes, so look them up as "--reason" and not "reason".
  std::vector<std::pair<std::string, std::string>> named;
  std::vector<std::string> flags;
  // The first match wins when an option is repeated. The fallback stands in only for a missing
  // option: one given with an empty value returns that empty text.
  std::string Named(const std::string& name, const std::string& fallback = {}) const {
    for (const auto& [key, value] : named) {
      if (key == name) return value;
    }
    return fallback;
  }
  bool Has(const std::string& name) const {
    for (const auto& [key, value] : named) {
      if (key == name) return true;
    }
    for (const auto& flag : flags) {
      if (flag == name) return true;
    }
    return false;
  }
};

int BanAccount(Store& store, const Arguments& a) {
  // The count is exact, so a reason of several words has to be quoted; otherwise its second word
  // becomes another positional argument and ends here.
  if (a.positional.size() != 2 || !a.Has("--reason")) return Usage("ban needs NAME and --reason TEXT");
  const std::string reason = a.Named("--reason");
  const std::string by = a.Named("--by", "Admin");
  // Both texts are checked before the store is touched, so a rejected one leaves nothing half
  // done.
  if (auto checked = CheckShownText(reason, "the reason", limit::Reason); !checked)
    return Usage(checked.ErrorText());
  if (auto checked = CheckShownText(by, "--by", limit::Name); !checked) return Usage(checked.ErrorText());
  auto account = store.FindAccountByName(a.positional[1]);
  // Two separate outcomes: the lookup itself can fail, or it can succeed and find no account,
  // which the next line handles.
  if (!account) return Fail(account.ErrorText());
  if (!account.Value()) return Fail("no account named " + a.positional[1]);
  // Uses the name as stored in the account, not as typed. The address is the one given with --ip,
  // or else the one saved with the account, which may be empty.
  server::Ban ban{account.Value()->Name, reason, a.Named("--ip", account.Value()->SavedIp), by, 0};
  if (auto added = store.AddBan(ban); !added) return Fail(added.ErrorText());
  std::printf("banned %s (%s)\n", ban.Name.c_str(), ban.Ip.empty() ? "no address" : ban.Ip.c_str());
  return 0;
}

int Show(Store& store, const std::string& name) {
  auto account = store.FindAccountByName(name);
  if (!account) return Fail(account.ErrorText());
  if (!account.Value()) return Fail("no account named " + name);
  const Account& a = *account.Value();
  // Indexed by the numeric value of the status, so the order must follow AccountStatus. The mask
  // with 3 below keeps the index within these four entries.
  static const char* roles[] = {"normal", "admin", "moderator", "banned"};
  std::printf("id:          %d\nname:        %s\nnick:        %s\ne-mail:      %s%s\nrole:        %s%s\n",
              a.Id, a.Name.c_str(), a.Nick.c_str(), a.Email.empty() ? "(none)" : a.Email.c_str(),
              a.EmailVerified ? "" : " (not verified)", roles[static_cast<int>(a.Status) & 3],
              a.IsBanned ? " (banned)" : "");
  std::printf(
      "kills/deaths/score: %d / %d / %d\ncoins:       %d\nplay time:   %d s\naddress:     %s\n"
      "clan:        %d\npurchases:   %s\ncreated:     %s\n",
      a.Kills, a.Deaths, a.Score, a.Coins, a.PlayTime, a.SavedIp.c_str(), a.ClanId, a.Purchases.c_str(),
      Date(a.CreatedAt).c_str());
  // Asks for at most 10 entries. This part is an extra: if the ledger is empty or cannot be read,
  // it is left out and the command still succeeds.
  auto ledger = store.CoinLedger(a.Id, 10);
  if (ledger && !ledger.Value().empty()) {
    std::printf("last coin changes:\n");
    for (const auto& entry : ledger.Value()) {
      // The + in the format prints the sign of gains too, so a change of 50 shows as +50 next to
      // the balance it led to.
      std::printf("  %s  %+lld -> %d  %s %s\n", Date(entry.At).c_str(), static_cast<long long>(entry.Delta),
                  entry.Balance, entry.Cause.c_str(), entry.Reference.c_str());
    }
  }
  return 0;
}

// Picks the command by its name; each branch checks its own argument count and returns the exit
// status. Needs at least one positional argument, which RunAdmin makes sure of before the call.
int Run(Store& store, const Arguments& a) {
  const std::string& command = a.positional[0];
  const std::size_t n = a.positional.size();
  if (command == "ban") return BanAccount(store, a);
  if (command == "unban") {
    if (n != 2) return Usage("unban needs NAME");
    auto removed = store.RemoveBan(a.positional[1]);
    if (!removed) return Fail(removed.ErrorText());
    // A name without a ban is reported as a failure, so a mistyped name does not look like a
    // lifted ban.
    if (removed.Value() == WriteOutcome::NotFound) return Fail(a.positional[1] + " is not banned");
    std::printf("unbanned %s\n", a.positional[1].c_str());
    return 0;
  }
  if (command == "bans") {
    auto bans = store.ListBans();
    if (!bans) return Fail(bans.ErrorText());
    for (const auto& ban : bans.Value()) {
      std::printf("%s\t%s\t%s\tby %s\t%s\n", ban.Name.c_str(), ban.Ip.c_str(), Date(ban.Date).c_str(),
                  ban.By.c_str(), ban.Reason.c_str());
    }
    if (bans.Value().empty()) std::printf("no bans\n");
    return 0;
  }
  if (command == "tickets") {
    // The argument asks for open tickets only, so --all turns it to false.
    auto tickets = store.ListTickets(!a.Has("--all"));
    if (!tickets) return Fail(tickets.ErrorText());
    for (const auto& t : tickets.Value()) {
      std::printf("#%d  %s  from %s%s%s\n    %s\n    %s\n", t.Id, Date(t.CreatedAt).c_str(), t.Name.c_str(),
                  t.Closed ? " (closed)" : "", t.Answer.empty() ? " (unanswered)" : "", t.Title.c_str(),
                  t.Content.c_str());
      if (!t.Answer.empty()) std::printf("    answer by %s: %s\n", t.AnsweredBy.c_str(), t.Answer.c_str());
    }
    if (tickets.Value().empty()) std::printf("no tickets\n");
    return 0;
  }
  if (command == "answer") {
    if (n != 3) return Usage("answer needs ID and TEXT");
    // Empty when the text is not a 32-bit number, so a bad ID is a usage error and never reaches
    // the store.
    const auto id = protocol::ParseInt32(a.positional[1]);
    if (!id) return Usage("the ticket ID must be a number");
    const std::string& text = a.positional[2];
    const std::string by = a.Named("--by", "Support");
    if (auto checked = CheckShownText(text, "the answer", limit::TicketContent); !checked)
      return Usage(checked.ErrorText());
    if (auto checked = CheckShownText(by, "--by", limit::Name); !checked) return Usage(checked.ErrorText());
    auto answered = store.AnswerTicket(*id, text, by);
    if (!answered) return Fail(answered.ErrorText());
    if (answered.Value() == WriteOutcome::NotFound) return Fail("no open ticket #" + a.positional[1]);
    std::printf("answered ticket #%d\n", *id);
    return 0;
  }
  if (command == "user-limit") {
    if (n != 2 || !protocol::ParseInt32(a.positional[1])) return Usage("user-limit needs a whole number");
    // Writes the parsed number back as text instead of the argument, so the setting holds plain
    // decimal digits with at most a minus sign.
    if (auto set =
            store.SetSetting(kSettingUserLimit, std::to_string(*protocol::ParseInt32(a.positional[1])));
        !set) {
      return Fail(set.ErrorText());
    }
    std::printf("user limit set to %s\n", a.positional[1].c_str());
    return 0;
  }
  if (command == "game-version") {
    // The "|" separates the fields of the protocol's records and a line break could split a line,
    // so neither may be part of the version.
    if (n != 2 || a.positional[1].empty() || a.positional[1].find_first_of("|\r\n") != std::string::npos) {
      return Usage("game-version needs a version text without \"|\" or line breaks");
    }
    if (auto set = store.SetSetting(kSettingGameVersion, a.positional[1]); !set) return Fail(set.ErrorText());
    std::printf("game version set to %s\n", a.positional[1].c_str());
    return 0;
  }
  if (command == "show") {
    if (n != 2) return Usage("show needs NAME");
    return Show(store, a.positional[1]);
  }
  if (command == "set-role") {
    if (n != 3) return Usage("set-role needs NAME and a role");
    const std::string& role = a.positional[2];
    // Any other word maps to NormalUser here, so the check that follows must stay ahead of
    // SetStatus. Without it, a typing error such as "admn" would turn an administrator into a
    // normal user.
    const AccountStatus status = role == "admin"       ? AccountStatus::Admin
                                 : role == "moderator" ? AccountStatus::Moderator
                                                       : AccountStatus::NormalUser;
    if (role != "admin" && role != "moderator" && role != "normal")
      return Usage("the role is normal, admin or moderator");
    auto set = store.SetStatus(a.positional[1], status);
    if (!set) return Fail(set.ErrorText());
    if (set.Value() == WriteOutcome::NotFound) return Fail("no account named " + a.positional[1]);
    std::printf("%s is now %s\n", a.positional[1].c_str(), role.c_str());
    return 0;
  }
  return Usage("unknown command " + command);
}

}  // namespace

// Sorts the arguments first and opens the store last, so --help and malformed options are answered
// without a database. Options may stand before or after the command.
int RunAdmin(int argc, char** argv) {
  Arguments a;
  const char* envUrl = std::getenv("RASK_DB_URL");
  // An empty variable counts as unset. A --db option read below replaces this value, so the order
  // is option, environment, default.
  std::string url = envUrl != nullptr && *envUrl != '\0' ? envUrl : "sqlite:rask.db";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(AdminUsage, stdout);
      return 0;
    }
    // The one option without a value. It has to be tested before the general "--" branch, which
    // would take the next argument as its value.
    if (arg == "--all") {
      a.flags.push_back(arg);
    } else if (arg.rfind("--", 0) == 0) {
      // Keeps the ++i below within argv when an option is the last argument.
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      if (arg == "--db") {
        url = argv[++i];
      } else {
        // Takes the next argument as it stands, even if it begins with dashes: "--reason --by"
        // gives the reason "--by".
        a.named.emplace_back(arg, argv[++i]);
      }
    } else {
      a.positional.push_back(arg);
    }
  }
  // Guarantees the positional[0] that Run reads, and comes before the store is opened.
  if (a.positional.empty()) return Usage("no command given");
  auto store = MakeStore(url);
  if (!store) return Fail("cannot open the store: " + store.ErrorText());
  // The store belongs to this function and stays open until the command has returned its exit
  // status.
  return Run(*store.Value(), a);
}

}  // namespace rask::server
