#pragma once
// The real `rask serve` (or a run of `rask admin`) as a child process of a
// test, and plain loopback HTTP calls to it with libcurl.

#include <curl/curl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace rask::testing {

struct Reply {
  long Status = 0;
  std::string Body;
  bool Transport = false;  // no HTTP reply at all
};

// GET when body is null, else a form POST. One connection per call.
Reply Http(const std::string& url, const std::string* body = nullptr);

// Where a child runs: its working folder (empty: the test's) and the rask
// binary (empty: the build's).
struct Where {
  std::filesystem::path Folder;
  std::filesystem::path Binary;
};

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();

  // Starts `rask serve` with the options and waits for its start-up line.
  // The secret goes into the child's environment (none when empty); the
  // content folder and the store come from the options only.
  // Everything it prints later (the access log) is collected in Output().
  bool Start(const std::vector<std::string>& options, const std::string& secret, const Where& where = {});
  // SIGTERM (graceful) or SIGKILL; returns the exit status from waitpid.
  int Stop(int signal = SIGTERM);

  const std::string& BaseUrl() const { return baseUrl; }  // ".../php/"
  const std::string& StartupLine() const { return startupLine; }
  std::uint16_t MetricsPort() const { return metricsPort; }
  // Drains the child's output so far.
  std::string Output();

 private:
  pid_t pid = -1;
  int outFd = -1;
  std::string buffered;
  std::string baseUrl;
  std::string startupLine;
  std::uint16_t metricsPort = 0;
};

// Runs `rask` with the arguments; captures stdout+stderr; returns the exit code.
int RunRask(const std::vector<std::string>& args, std::string& output, const std::string& secret = {},
            const Where& where = {});

}  // namespace rask::testing
