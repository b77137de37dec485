#pragma once
// `rask admin` on the command line: one sub-command per operation on the
// servers' store (bans, support tickets, the user limit, the game version,
// accounts and their roles, the operators of the web console).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/Result.h"
#include "server/app/AdminOperations.h"

namespace CLI {
class App;
}

namespace rask::admin {

class AdminCommandLine {
 public:
  // Adds "admin" and its sub-commands under root. The options write into
  // this object while root parses, so it stays where it is.
  explicit AdminCommandLine(CLI::App& root);
  AdminCommandLine(const AdminCommandLine&) = delete;
  AdminCommandLine& operator=(const AdminCommandLine&) = delete;

  bool Chosen() const;
  // After parsing: opens the store and runs the chosen operation. Returns
  // the exit status: 0 done, 1 the store failed or has no such account or
  // ticket, 2 bad usage.
  int Run() const;

 private:
  using Operation = std::function<Result<std::string>(server::Store&)>;
  CLI::App* AddOperation(const std::string& name, const std::string& description, Operation operation);

  CLI::App* command = nullptr;
  std::vector<std::pair<CLI::App*, Operation>> operations;
  std::string databaseUrl = "sqlite:rask.db";
  server::admin::BanOrder ban;
  std::string name;  // the account of every sub-command that names one
  bool allTickets = false;
  std::int32_t ticket = 0;
  std::string answer;
  std::string answeredBy = "Support";
  std::int32_t userLimit = 0;
  std::string gameVersion;
  std::string role;
  std::string operatorName;
  std::filesystem::path operatorPasswordFile;
};

}  // namespace rask::admin
