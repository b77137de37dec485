#pragma once
// Starts the real `rask serve` (or runs `rask admin`) as a child process for
// end-to-end tests, and talks to it over loopback HTTP with libcurl.

#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rask::server::e2e {

inline std::filesystem::path RaskBinary() {
  const char* dir = std::getenv("RASK_BINARY_DIR");
  return std::filesystem::path(dir != nullptr ? dir : "build") / "tools" / "rask" / "rask";
}

inline std::filesystem::path ContentDir() {
  const char* dir = std::getenv("RASK_SOURCE_DIR");
  return std::filesystem::path(dir != nullptr ? dir : ".") / "content";
}

struct Reply {
  long Status = 0;
  std::string Body;
  bool Transport = false;  // no HTTP reply at all
};

inline std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// GET when body is null, else a form POST. One connection per call.
inline Reply Http(const std::string& url, const std::string* body = nullptr) {
  Reply reply;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (body != nullptr) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  }
  reply.Transport = curl_easy_perform(curl) != CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
  curl_easy_cleanup(curl);
  return reply;
}

// Where a child runs: its working folder (empty: the test's) and the rask
// binary (empty: the build's).
struct Where {
  std::filesystem::path Folder;
  std::filesystem::path Binary;
};

class ServerProcess {
 public:
  // Starts `rask serve` with the options and waits for its start-up line.
  // Everything it prints later (the access log) is collected in Output().
  // `where` names the working folder and the binary when they are not the
  // test's own and the build's.
  bool Start(const std::vector<std::string>& options, const std::string& secret, const Where& where);
  bool Start(const std::vector<std::string>& options, const std::string& secret);
  // SIGTERM (graceful) or SIGKILL; returns the exit status from waitpid.
  int Stop(int signal = SIGTERM);
  ~ServerProcess() {
    if (pid > 0) Stop(SIGKILL);
  }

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

}  // namespace rask::server::e2e
