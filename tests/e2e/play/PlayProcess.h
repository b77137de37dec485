#pragma once
// Runs `rask play` as a child process for the end-to-end tests. Output is
// captured; a run that outlives its limit is killed and reported as such.

#include <map>
#include <string>
#include <vector>

namespace rask::play::e2e {

struct PlayRun {
  int ExitCode = -1;  // -1: killed at the time limit or did not start
  bool TimedOut = false;
  double Seconds = 0.0;
  std::string Stdout;
  std::string Stderr;
};

// args follow "play"; environment entries are set (an empty value unsets).
PlayRun RunPlay(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment,
                double timeoutSeconds);

}  // namespace rask::play::e2e
