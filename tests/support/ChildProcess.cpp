/*
 * Starts a program with fork and exec, its output redirected into pipes, and reads those pipes
 * with poll so that a test need not block on a silent child. Spawn() hands the read ends to the
 * caller, who passes them to ReadSome() or Drain().
 */
#include "support/ChildProcess.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace rask::testing {

ChildProcess Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& environment, bool mergeOutput,
                   const std::filesystem::path& folder) {
  ChildProcess child;
  // -1 marks an end that was never opened; with merged output err stays so, and the later checks
  // skip it.
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (::pipe(out) != 0) return child;
  if (!mergeOutput && ::pipe(err) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return child;
  }
  // Built before the fork: the child only execs.
  const std::string binary = std::filesystem::absolute(program).string();
  const std::string workFolder = folder.string();
  // The pointers lead into binary and args, which must stay alive until the exec.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  child.Pid = ::fork();
  if (child.Pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(mergeOutput ? out[1] : err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) ::close(fd);
    }
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // Exit status 126 means the folder could not be entered, 127 that the exec failed.
    if (!workFolder.empty() && ::chdir(workFolder.c_str()) != 0) ::_exit(126);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  // A write end kept open here would keep the reader from ever seeing the end of the output.
  if (err[1] >= 0) ::close(err[1]);
  if (child.Pid < 0) {
    ::close(out[0]);
    if (err[0] >= 0) ::close(err[0]);
    return child;
  }
  child.Out = out[0];
  child.Err = err[0];
  return child;
}

bool ReadSome(int fd, std::string& into, int ms) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, ms) <= 0) return true;
  char buffer[8192];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  into.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool Drain(int fd, std::string& into) {
  while (true) {
    const std::size_t before = into.size();
    if (!ReadSome(fd, into, 0)) return false;
    // No growth means that nothing was ready.
    if (into.size() == before) return true;
  }
}

}  // namespace rask::testing
