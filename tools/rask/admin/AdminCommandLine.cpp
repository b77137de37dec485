/*
 * Builds the command tree under "admin" and later runs the one operation that the arguments
 * picked. The constructor binds each option to a member and pairs each runnable sub-command with a
 * closure in `operations`. Parsing writes the members, and Run finds the parsed entry, opens the
 * store and calls its closure, which reads those members only then. The order is therefore
 * construct, parse, Run. Sub-commands can share members such as `name` because
 * require_subcommand(1) lets just one of them be chosen per run.
 */
#include "tools/rask/admin/AdminCommandLine.h"

#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <limits>

#include "server/app/SecretFile.h"
#include "server/console/OperatorAccounts.h"
#include "tools/rask/cli/CommandLine.h"
#include "tools/rask/cli/SharedOptions.h"

namespace rask::admin {

namespace {

// The two bounds differ in type because WholeNumber takes a signed minimum and an unsigned
// maximum. They match the std::int32_t members `ticket` and `userLimit`, so a number too large for
// those is refused with the range in the message.
constexpr long long Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr unsigned long long Int32Max = std::numeric_limits<std::int32_t>::max();

// Any word other than the two tested becomes NormalUser. The OneOf check on ROLE admits only
// "normal" besides them, so a role added to that check must be added here too, or it would
// silently mean a normal account.
server::AccountStatus RoleNamed(const std::string& role) {
  if (role == "admin") return server::AccountStatus::Admin;
  if (role == "moderator") return server::AccountStatus::Moderator;
  return server::AccountStatus::NormalUser;
}

// One line from standard input; on a terminal, asked for without echo.
Result<std::string> ReadPassword(const char* prompt) {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    // The prompt goes to standard error, which keeps standard output for the operation's result.
    std::fputs(prompt, stderr);
    tcgetattr(STDIN_FILENO, &saved);
    // Changing a copy clears the echo flag alone and leaves `saved` as the state to put back.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  const bool read = static_cast<bool>(std::getline(std::cin, line));
  // Echo is restored before the result of the read is looked at, so end of input leaves the
  // terminal usable too. The line break stands in for the Enter key that was not echoed.
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stderr);
  }
  // The read fails only when input ends before any character. A last line without a line break
  // still counts, and an empty line comes back as an empty password.
  if (!read) return MakeError(ErrorCode::Invalid, "no password given");
  // Input with Windows line ends would otherwise leave a carriage return in the password:
  // "abc\r\n" gives "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The new operator's password: from the file named, else standard input
// (asked twice on a terminal). Never from the command line.
Result<std::string> OperatorPassword(const std::filesystem::path& file) {
  if (!file.empty()) return server::ReadSecretFile(file);
  RASK_TRY_ASSIGN(auto password, ReadPassword("password: "));
  // Piped input is read once, since a script cannot mistype; a second read would demand a second
  // line.
  if (isatty(STDIN_FILENO) != 0) {
    RASK_TRY_ASSIGN(const auto again, ReadPassword("again: "));
    if (again != password) return MakeError(ErrorCode::Invalid, "the two passwords differ");
  }
  return password;
}

}  // namespace

AdminCommandLine::AdminCommandLine(CLI::App& root) {
  command = cli::AddCommand(root, "admin", "operator tasks on the servers' store (bans, tickets, settings)");
  command->require_subcommand(1);
  // The option sits on "admin" itself, so every operation below shares one store address.
  cli::AddDatabaseOption(*command, databaseUrl);
  using namespace server::admin;

  CLI::App* banning = AddOperation("ban", "ban an account", [this](server::Store& store) {
    // NAME is bound to the shared `name`, not to the order, so a copy of `ban` is completed with
    // it when the operation runs.
    server::admin::BanOrder order = ban;
    order.Name = name;
    return BanAccount(store, order);
  });
  banning->add_option("NAME", name, "the account")->required();
  banning->add_option("--reason", ban.Reason, "why, as the player will see it")
      ->type_name("TEXT")
      ->required();
  banning->add_option("--ip", ban.Ip, "the address to ban (default the account's last)")
      ->type_name("ADDRESS");
  banning->add_option("--by", ban.By, "who bans (default Admin)")->type_name("STAFF");

  AddOperation("unban", "lift a ban", [this](server::Store& store) { return UnbanAccount(store, name); })
      ->add_option("NAME", name, "the account")
      ->required();
  AddOperation("bans", "list bans", [](server::Store& store) { return ListBans(store); });
  AddOperation("flagged-coins", "list coin totals refused for rising faster than play allows",
               [](server::Store& store) { return ListFlaggedCoins(store); });
  AddOperation("tickets", "list open (or all) support tickets", [this](server::Store& store) {
    return ListTickets(store, allTickets);
  })->add_flag("--all", allTickets, "closed ones too");

  CLI::App* answering = AddOperation("answer", "answer a support ticket", [this](server::Store& store) {
    return AnswerTicket(store, ticket, answer, answeredBy);
  });
  // The check sees the text before it is converted to the 32-bit member.
  answering->add_option("ID", ticket, "the ticket")->required()->check(cli::WholeNumber(Int32Min, Int32Max));
  answering->add_option("TEXT", answer, "the answer, as the player will see it")->required();
  answering->add_option("--by", answeredBy, "who answers (default Support)")->type_name("STAFF");

  AddOperation("user-limit", "set the user-limit flag",
               [this](server::Store& store) { return SetUserLimit(store, userLimit); })
      ->add_option("N", userLimit, "the flag")
      ->required()
      ->check(cli::WholeNumber(Int32Min, Int32Max));
  AddOperation("game-version", "set the version clients must run",
               [this](server::Store& store) { return SetGameVersion(store, gameVersion); })
      ->add_option("TEXT", gameVersion, "the version")
      ->required()
      ->check(cli::OneLineText());
  AddOperation("show", "show an account", [this](server::Store& store) { return ShowAccount(store, name); })
      ->add_option("NAME", name, "the account")
      ->required();

  // "operator" is a group with its own required sub-command. Its "add" is entered into
  // `operations` by hand, because AddOperation hangs commands directly under "admin".
  CLI::App* operators = cli::AddCommand(*command, "operator", "the web console's operators");
  operators->require_subcommand(1);
  CLI::App* adding = cli::AddCommand(*operators, "add",
                                     "add an operator; the password is read from "
                                     "--password-file, else standard input");
  operations.emplace_back(adding, [this](server::Store& store) -> Result<std::string> {
    // Run has opened the store by now, so a store that cannot be opened fails before anyone is
    // asked for a password. An Invalid error from here, such as two differing passwords, ends as a
    // usage error with status 2.
    RASK_TRY_ASSIGN(const auto password, OperatorPassword(operatorPasswordFile));
    const server::PasswordHasher hasher;
    server::console::OperatorAccounts accounts(store, hasher, {});
    RASK_TRY(accounts.Add(operatorName, password));
    return "operator " + operatorName + " added\n";
  });
  adding->add_option("NAME", operatorName, "the operator's name (A-Z a-z 0-9 . _ -)")->required();
  adding->add_option("--password-file", operatorPasswordFile, "file whose first line is the password")
      ->type_name("FILE")
      ->check(cli::ExistingFile());
  cli::RefuseSecretOption(*adding, "--password", "--password-file FILE or standard input");

  CLI::App* roles = AddOperation("set-role", "set an account's role", [this](server::Store& store) {
    return SetRole(store, name, RoleNamed(role));
  });
  roles->add_option("NAME", name, "the account")->required();
  roles->add_option("ROLE", role, "normal, admin or moderator")
      ->required()
      ->check(cli::OneOf({"normal", "admin", "moderator"}));
}

// Registers the closure under the sub-command's pointer, which Run later tests with parsed(). The
// parent owns the sub-command; it is returned so that the caller can add its options.
CLI::App* AdminCommandLine::AddOperation(const std::string& operationName, const std::string& description,
                                         Operation operation) {
  CLI::App* sub = cli::AddCommand(*command, operationName, description);
  operations.emplace_back(sub, std::move(operation));
  return sub;
}

bool AdminCommandLine::Chosen() const { return command->parsed(); }

// Needs a finished parse. The entries are the runnable commands only: for "admin operator add
// NAME" the match is "add", not the "operator" group above it.
int AdminCommandLine::Run() const {
  for (const auto& [sub, operation] : operations) {
    if (!sub->parsed()) continue;
    auto store = server::MakeStore(databaseUrl);
    if (!store) {
      std::fprintf(stderr, "rask admin: cannot open the store: %s\n", store.ErrorText().c_str());
      return 1;
    }
    auto done = operation(*store.Value());
    if (!done) {
      // Invalid means that the input was wrong, so the sub-command's usage is shown and the status
      // is 2. Other errors print one line with the command's path and give 1.
      if (done.Err().Code == ErrorCode::Invalid) return cli::Leave(cli::UsageError(*sub, done.ErrorText()));
      std::fprintf(stderr, "%s: %s\n", cli::CommandPath(*sub).c_str(), done.ErrorText().c_str());
      return 1;
    }
    // Printed as it stands, so an operation supplies its own final line break.
    std::fputs(done.Value().c_str(), stdout);
    return 0;
  }
  return cli::Leave(cli::UsageError(*command, "a command is needed"));
}

}  // namespace rask::admin
