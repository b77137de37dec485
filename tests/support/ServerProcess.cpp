/*
 * Runs the rask binary as a child process and makes HTTP calls with libcurl. Start() spawns the
 * server and reads its output into a buffer until the first line is whole, then takes the base URL
 * and metrics port from that line. Later output gathers in the same buffer, which Output() returns
 * whole each time, without the start-up line. Stop() ends the child and drains the pipe before
 * closing it, while RunRask() reads a single command to its end and keeps no state.
 */
#include "support/ServerProcess.h"

#include <unistd.h>

#include <chrono>
#include <map>
#include <regex>

#include "support/ChildProcess.h"

namespace rask::testing {

namespace {

// libcurl calls this for each piece of the body as it arrives, so it appends. Returning anything
// but the number of bytes handed in makes libcurl abort the transfer.
std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The options name what each test means; nothing comes from the caller's shell.
std::map<std::string, std::string> ChildEnvironment(const std::string& secret) {
  return {{"RASK_SECRET_KEY", secret}, {"RASK_CONTENT_DIR", ""}, {"RASK_DB_URL", ""}};
}

std::filesystem::path BinaryOf(const Where& where) {
  return where.Binary.empty() ? RaskBinary() : where.Binary;
}

}  // namespace

Reply Http(const std::string& url, const std::string* body) {
  Reply reply;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.Body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (body != nullptr) {
    // libcurl keeps only the pointer, so body has to live until the transfer is done. The explicit
    // size lets a body with zero bytes in it go out whole.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
  }
  reply.Transport = curl_easy_perform(curl) != CURLE_OK;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.Status);
  curl_easy_cleanup(curl);
  return reply;
}

ServerProcess::~ServerProcess() {
  if (pid > 0) Stop(SIGKILL);
}

bool ServerProcess::Start(const std::vector<std::string>& options, const std::string& secret,
                          const Where& where) {
  std::vector<std::string> args = {"serve"};
  args.insert(args.end(), options.begin(), options.end());
  const ChildProcess child = Spawn(BinaryOf(where), args, ChildEnvironment(secret), true, where.Folder);
  pid = child.Pid;
  outFd = child.Out;
  // The later failure returns leave pid set, so Output() can still show what the child printed and
  // the destructor kills it.
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto end = buffered.find('\n');
    if (end != std::string::npos) {
      startupLine = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      std::smatch match;
      if (!std::regex_search(startupLine, match, std::regex(R"(listening on (http://[^ ]+/php/))")))
        return false;
      baseUrl = match[1];
      if (std::regex_search(startupLine, match, std::regex(R"(metrics on http://127\.0\.0\.1:([0-9]+)/)"))) {
        metricsPort = static_cast<std::uint16_t>(std::stoi(match[1]));
      }
      return true;
    }
    if (!ReadSome(outFd, buffered, 100)) return false;
  }
  return false;
}

int ServerProcess::Stop(int signal) {
  if (pid <= 0) return -1;
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The child is reaped, so its id may go to another process; clearing it keeps a second Stop() or
  // the destructor from signalling that one.
  pid = -1;
  Output();
  ::close(outFd);
  outFd = -1;
  return status;
}

std::string ServerProcess::Output() {
  if (outFd >= 0) {
    // A short wait for each piece lets lines the server is still writing arrive.
    while (true) {
      const std::size_t before = buffered.size();
      if (!ReadSome(outFd, buffered, 50) || buffered.size() == before) break;
    }
  }
  return buffered;
}

int RunRask(const std::vector<std::string>& args, std::string& output, const std::string& secret,
            const Where& where) {
  const ChildProcess child = Spawn(BinaryOf(where), args, ChildEnvironment(secret), true, where.Folder);
  if (child.Pid < 0) return -1;
  // Reading comes before waitpid because a child that fills the pipe blocks on its write and would
  // never exit.
  while (ReadSome(child.Out, output, 10000)) {
  }
  ::close(child.Out);
  int status = 0;
  ::waitpid(child.Pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rask::testing
