#pragma once
// What operators did in the console, one line each, written at once:
//   2026-12-25T18:30:00Z <TAB> operator <TAB> action <TAB> what it was done to <TAB> details
// Callers pass names, targets and reasons, never a password or a token;
// tabs and line breaks in them become spaces so that a line stays a line.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/common/Result.h"

namespace rask::server::console {

class AuditLog {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds
  // "-" writes to standard error; else the file is appended to.
  static Result<std::unique_ptr<AuditLog>> Open(const std::string& path, Clock clock);
  ~AuditLog();
  AuditLog(const AuditLog&) = delete;
  AuditLog& operator=(const AuditLog&) = delete;

  void Write(std::string_view operatorName, std::string_view action, std::string_view target,
             std::string_view details = {});

 private:
  AuditLog(std::FILE* file, bool owned, Clock now) : out(file), ownsFile(owned), clock(std::move(now)) {}
  std::FILE* out;
  bool ownsFile;
  Clock clock;
  std::mutex mutex;
};

}  // namespace rask::server::console
