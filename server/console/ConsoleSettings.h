#pragma once
// How the operator console is set up: where it listens, where its files
// are, and the rules of its sign-in. Off unless a listen address is given.

#include <cstdint>
#include <filesystem>
#include <string>

#include "server/auth/PasswordHasher.h"

namespace rask::server::console {

struct ConsoleSettings {
  std::string Listen = "off";  // "ADDR:PORT" on loopback, or "off"
  // The console's own style sheet and script (share/rask/console).
  std::filesystem::path FilesFolder;
  // The chart library the metrics page draws with, from the system's package.
  std::filesystem::path ChartLibrary = "/usr/share/javascript/chart.js/chart.min.js";
  // One line per change and per sign-in; "-" standard error.
  std::string AuditLogPath = "console-audit.log";
  std::int64_t SessionIdleSeconds = 30 * 60;
  // Failed sign-ins of one operator name within the window that lock it until the window ends.
  std::int64_t LockoutFailures = 5;
  std::int64_t LockoutWindowSeconds = 15 * 60;
  Argon2Params Argon2;
};

}  // namespace rask::server::console
