/*
 * Runs the `rask` binary as a child process and collects its stdout and stderr through one pipe.
 * Start launches `rask serve` and blocks until the first line of output gives the addresses; that
 * line is taken out of the buffer, and Output returns what has followed it. Stop sends the signal,
 * waits for the process and drains the pipe before closing it. RunRask uses the same launch and
 * read helpers for commands that end by themselves, and returns their exit code.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <regex>

namespace rask::server::e2e {

namespace {

// The caller owns the read end left in outFd and must wait for the returned process. In the child,
// exit code 126 means the working folder could not be entered and 127 that the binary could not be
// executed.
pid_t Spawn(const std::vector<std::string>& args, const std::string& secret, const Where& where, int& outFd) {
  // Built before the fork: the child only calls what is safe after one.
  const std::string binary =
      std::filesystem::absolute(where.Binary.empty() ? RaskBinary() : where.Binary).string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (secret.empty()) {
      ::unsetenv("RASK_SECRET_KEY");
    } else {
      ::setenv("RASK_SECRET_KEY", secret.c_str(), 1);
    }
    // The options name what each test means; nothing comes from the caller's shell.
    ::unsetenv("RASK_CONTENT_DIR");
    ::unsetenv("RASK_DB_URL");
    if (!where.Folder.empty() && ::chdir(where.Folder.c_str()) != 0) ::_exit(126);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  outFd = pipeFds[0];
  return child;
}

// Reads what is available within `ms` milliseconds; false at end of file.
bool ReadSome(int fd, std::string& into, int ms) {
  pollfd p{fd, POLLIN, 0};
  // A timeout also returns true but adds nothing, so a caller that needs to know compares the
  // buffer's size.
  if (::poll(&p, 1, ms) <= 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

bool ServerProcess::Start(const std::vector<std::string>& options, const std::string& secret) {
  return Start(options, secret, Where{});
}

bool ServerProcess::Start(const std::vector<std::string>& options, const std::string& secret,
                          const Where& where) {
  std::vector<std::string> args = {"serve"};
  args.insert(args.end(), options.begin(), options.end());
  pid = Spawn(args, secret, where, outFd);
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const auto end = buffered.find('\n');
    // Reads can end in the middle of a line, so the text is parsed only once a newline has
    // arrived.
    if (end != std::string::npos) {
      startupLine = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      std::smatch match;
      if (!std::regex_search(startupLine, match, std::regex(R"(listening on (http://[^ ]+/php/))")))
        return false;
      // Copied now because the next search overwrites match.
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
  pid = -1;
  Output();
  ::close(outFd);
  outFd = -1;
  return status;
}

std::string ServerProcess::Output() {
  if (outFd >= 0) {
    while (true) {
      // No growth within 50 milliseconds counts as the end for now, which lets Output return while
      // the server is still running.
      const std::size_t before = buffered.size();
      if (!ReadSome(outFd, buffered, 50) || buffered.size() == before) break;
    }
  }
  return buffered;
}

int RunRask(const std::vector<std::string>& args, std::string& output, const std::string& secret,
            const Where& where) {
  int fd = -1;
  const pid_t child = Spawn(args, secret, where, fd);
  if (child < 0) return -1;
  // A quiet spell of ten seconds only repeats the loop; it ends when the command closes its
  // output.
  while (ReadSome(fd, output, 10000)) {
  }
  ::close(fd);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A command ended by a signal has no exit code and gives -1, like a failed launch.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rask::server::e2e
