#pragma once
// Runs `rask play` as a child process for the end-to-end tests. Output is
// captured; a run that outlives its limit is
// killed and reported as such.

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

// A fresh folder under the system's temporary folder for one test's files,
// removed when the object goes (also when the test fails early).
class TestFolder {
 public:
  explicit TestFolder(const std::string& name);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const std::string& Path() const { return path; }

 private:
  std::string path;
};
std::string ReadFile(const std::string& path);

}  // namespace rask::play::e2e
