#pragma once
// Everything `rask serve` can be told, with its defaults, and the parsing of
// its command line. Secrets never come from the command line: the shared
// secret comes from --secret-file or RASK_SECRET_KEY, the receipt key from
// --receipt-key-file or RASK_RECEIPT_KEY, the SMTP password from
// --smtp-password-file or RASK_SMTP_PASSWORD.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/Result.h"
#include "server/app/ListenAddress.h"
#include "server/app/SecretFile.h"
#include "server/app/ServerConfig.h"

namespace rask::server {

struct ServeOptions : ServerConfig {
  bool Help = false;
};

// The --help text of `rask serve`.
std::string ServeUsage();

// Parses argv (after "serve") and the environment, reads the secret and key
// files and the content defaults. Fails with a text fit for the operator.
Result<ServeOptions> ParseServeOptions(const std::vector<std::string>& args);

}  // namespace rask::server
