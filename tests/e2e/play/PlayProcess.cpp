#include "PlayProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rask::play::e2e {

namespace {

std::filesystem::path BinaryDir() {
  const char* dir = std::getenv("RASK_BINARY_DIR");
  return dir != nullptr ? dir : "build";
}

std::vector<std::string> Command() { return {(BinaryDir() / "tools" / "rask" / "rask").string(), "play"}; }

void Drain(int fd, std::string& into) {
  char buffer[8192];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

PlayRun RunPlay(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                double timeoutSeconds) {
  PlayRun run;
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  std::vector<std::string> command = Command();
  command.insert(command.end(), args.begin(), args.end());
  const auto started = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  while (true) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    ::poll(fds, 2, 50);
    Drain(out[0], run.Stdout);
    Drain(err[0], run.Stderr);
    if (::waitpid(child, &status, WNOHANG) == child) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (elapsed > timeoutSeconds) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.TimedOut = true;
      break;
    }
  }
  Drain(out[0], run.Stdout);
  Drain(err[0], run.Stderr);
  ::close(out[0]);
  ::close(err[0]);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.ExitCode = !run.TimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TestFolder::TestFolder(const std::string& name) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("rask-play-e2e-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  path = folder.string();
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace rask::play::e2e
