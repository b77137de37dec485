#include "support/SecretPipe.h"

#include <unistd.h>

namespace rask::testing {

SecretPipe::SecretPipe(std::string_view secret) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  const std::string line = std::string(secret) + "\n";
  const ssize_t written = ::write(fds[1], line.data(), line.size());
  // Closing the write end at once lets the reader see the end of the file,
  // and no child inherits a way to write into it.
  ::close(fds[1]);
  if (written != static_cast<ssize_t>(line.size())) {
    ::close(fds[0]);
    return;
  }
  readFd = fds[0];
  file = "/proc/self/fd/" + std::to_string(readFd);
}

SecretPipe::~SecretPipe() {
  if (readFd >= 0) ::close(readFd);
}

}  // namespace rask::testing
