#pragma once
// Secrets live in files that only the server's user can read, one to a file.

#include <filesystem>
#include <string>

#include "platform/common/Result.h"

namespace rask::server {

// The first line of the file, without its line end. Fails on a missing,
// unreadable or empty file; the text names the file, never its content.
Result<std::string> ReadSecretFile(const std::filesystem::path& path);

}  // namespace rask::server
