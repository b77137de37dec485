#pragma once
// Starting a program of this build as a child of the test, with its output
// on pipes the test reads.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rask::testing {

struct ChildProcess {
  pid_t Pid = -1;  // -1: it could not be started
  int Out = -1;    // read end of its stdout, and of its stderr too when merged
  int Err = -1;    // read end of its stderr; -1 when merged
};

// Starts program with args, in folder when one is given. Each environment
// entry is set in the child, and one with an empty value is unset there. The
// caller closes the pipes and reaps the child.
ChildProcess Spawn(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& environment, bool mergeOutput,
                   const std::filesystem::path& folder = {});

// Appends what fd delivers within ms milliseconds (nothing when nothing
// came); false at the end of the output.
bool ReadSome(int fd, std::string& into, int ms);
// Appends everything fd has ready now without waiting; false at the end of
// the output.
bool Drain(int fd, std::string& into);

}  // namespace rask::testing
