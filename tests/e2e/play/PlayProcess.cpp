/*
 * Spawns the binary with "play" ahead of the caller's arguments, then loops: wait up to 50 ms for
 * output, drain both streams, check for the exit, check the clock. Draining while the child runs
 * keeps it from blocking on a full pipe. The loop ends with the child reaped, and only then are
 * the descriptors closed.
 */
#include "PlayProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace rask::play::e2e {

PlayRun RunPlay(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                double timeoutSeconds) {
  PlayRun run;
  std::vector<std::string> command = {"play"};
  command.insert(command.end(), args.begin(), args.end());
  const auto started = std::chrono::steady_clock::now();
  const testing::ChildProcess child = testing::Spawn(testing::RaskBinary(), command, environment, false);
  if (child.Pid < 0) return run;
  int status = 0;
  bool outOpen = true;
  bool errOpen = true;
  while (true) {
    // A descriptor at its end is left out: poll would report it at once, every time.
    pollfd fds[2] = {{outOpen ? child.Out : -1, POLLIN, 0}, {errOpen ? child.Err : -1, POLLIN, 0}};
    ::poll(fds, 2, 50);
    outOpen = outOpen && testing::Drain(child.Out, run.Stdout);
    errOpen = errOpen && testing::Drain(child.Err, run.Stderr);
    if (::waitpid(child.Pid, &status, WNOHANG) == child.Pid) break;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (elapsed > timeoutSeconds) {
      ::kill(child.Pid, SIGKILL);
      ::waitpid(child.Pid, &status, 0);
      run.TimedOut = true;
      break;
    }
  }
  // The child can write between the last drain and its exit, so the rest is read here.
  if (outOpen) testing::Drain(child.Out, run.Stdout);
  if (errOpen) testing::Drain(child.Err, run.Stderr);
  ::close(child.Out);
  ::close(child.Err);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A child ended by a signal also gives -1, since WEXITSTATUS has meaning only after a normal
  // exit.
  run.ExitCode = !run.TimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace rask::play::e2e
