#pragma once
// A throw-away `rask serve` for a test: on 127.0.0.1 at a port the system
// picks, on a SQLite database in a temporary folder of its own, with the
// shared secret passed as its secret file. Start() returns once the server
// answers HTTP; the server is stopped when the object goes.

#include <filesystem>
#include <string>
#include <vector>

#include "support/ServerProcess.h"
#include "support/TempFolder.h"

namespace rask::testing {

// The options of a quiet test server: loopback at a port the system picks,
// SQLite and the mail outbox in folder, the shipped content, no metrics and
// no access log, new accounts usable without a mailed confirmation, and a
// cheap password hash (the accounts are thrown away).
std::vector<std::string> TestServeOptions(const std::filesystem::path& folder, const std::string& secretFile);

class LoopbackServer {
 public:
  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // extraOptions follow the test options (a later option wins). False when
  // the server did not start or did not answer in time; Output() says why.
  bool Start(const std::string& secret, const std::vector<std::string>& extraOptions = {});
  // SIGTERM (graceful) or SIGKILL; returns the exit status from waitpid.
  int Stop(int signal = SIGTERM) { return process.Stop(signal); }

  const std::string& BaseUrl() const { return process.BaseUrl(); }  // ".../php/"
  std::string DatabaseUrl() const;
  const std::filesystem::path& Folder() const { return folder.Path(); }
  // Everything the server printed so far.
  std::string Output() { return process.Output(); }

 private:
  TempFolder folder{"rask-serve"};
  ServerProcess process;
};

}  // namespace rask::testing
