/*
 * Reads a secret from the first line of a file and refuses an empty one.
 */
#include "server/app/SecretFile.h"

#include <fstream>

namespace rask::server {

Result<std::string> ReadSecretFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return MakeError(ErrorCode::NotFound, "cannot read " + path.string());
  }
  std::string line;
  std::getline(in, line);
  // getline removes only the "\n", so a file with Windows line ends would otherwise leave a
  // carriage return in the secret.
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  if (line.empty()) {
    return MakeError(ErrorCode::Invalid, path.string() + " is empty");
  }
  return line;
}

}  // namespace rask::server
