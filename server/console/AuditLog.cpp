/*
 * Appends one tab-separated, UTC-stamped line per operator action to a file or to standard error.
 * Open is the only way to get a log, and Write may be called from several threads.
 */
#include "server/console/AuditLog.h"

#include <ctime>
#include <memory>

namespace rask::server::console {

namespace {

void AppendField(std::string& line, std::string_view text) {
  line += '\t';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned cast matters: with a signed char, UTF-8 bytes from 0x80 up would compare below
    // 0x20 and turn into spaces.
    line += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
}

}  // namespace

Result<std::unique_ptr<AuditLog>> AuditLog::Open(const std::string& path, Clock clock) {
  // Standard error is not owned, so the destructor leaves it open.
  if (path == "-") return std::unique_ptr<AuditLog>(new AuditLog(stderr, false, std::move(clock)));
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return MakeError(ErrorCode::Io, "cannot open the console's audit log " + path);
  return std::unique_ptr<AuditLog>(new AuditLog(file, true, std::move(clock)));
}

AuditLog::~AuditLog() {
  if (ownsFile) std::fclose(out);
}

void AuditLog::Write(std::string_view operatorName, std::string_view action, std::string_view target,
                     std::string_view details) {
  const std::time_t now = static_cast<std::time_t>(clock());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::string line = stamp;
  AppendField(line, operatorName);
  AppendField(line, action);
  AppendField(line, target);
  AppendField(line, details);
  line += '\n';
  // Held over both write and flush, so lines of different threads never mix.
  const std::lock_guard lock(mutex);
  std::fputs(line.c_str(), out);
  // Each change is on disk before the operator sees it done.
  std::fflush(out);
}

}  // namespace rask::server::console
