#pragma once
// A secret handed to a server as the file it reads its secret from, without
// ever lying on disk: the text waits in a pipe whose read end is named
// /proc/self/fd/N. That name holds in this process and in a child started
// while the object lives (the read end is inherited); the pipe is read once.

#include <string>
#include <string_view>

namespace rask::testing {

class SecretPipe {
 public:
  explicit SecretPipe(std::string_view secret);
  ~SecretPipe();
  SecretPipe(const SecretPipe&) = delete;
  SecretPipe& operator=(const SecretPipe&) = delete;

  // Empty when the pipe could not be made.
  const std::string& File() const { return file; }

 private:
  int readFd = -1;
  std::string file;
};

}  // namespace rask::testing
