#include "server/app/AccessLog.h"

#include <chrono>
#include <ctime>

namespace rask::server {

namespace {
constexpr std::size_t FlushAtBytes = 256 * 1024;
constexpr auto FlushEvery = std::chrono::milliseconds(100);

// "2026-12-23T08:49:21" for the current second; formatted once per second
// per thread, since strftime is the costliest part of a line.
const char* SecondStamp(std::time_t whole) {
  thread_local std::time_t cachedSecond = -1;
  thread_local char cached[32];
  if (whole != cachedSecond) {
    std::tm tm{};
    gmtime_r(&whole, &tm);
    std::strftime(cached, sizeof cached, "%Y-%m-%dT%H:%M:%S", &tm);
    cachedSecond = whole;
  }
  return cached;
}
}  // namespace

AccessLog::AccessLog(std::FILE* sink) : out(sink) {
  if (out != nullptr) {
    flusher = std::thread([this] { FlushLoop(); });
  }
}

AccessLog::~AccessLog() {
  if (flusher.joinable()) {
    {
      const std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    flusher.join();
  }
  Flush();
}

void AccessLog::Write(std::string_view script, std::string_view kind, std::string_view result, int status,
                      double seconds) {
  if (out == nullptr) {
    return;
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  char line[512];
  const int length = std::snprintf(
      line, sizeof line, "%s.%03dZ %.*s %.*s %.*s %d %.3fms\n", SecondStamp(whole), static_cast<int>(millis),
      static_cast<int>(script.size()), script.data(), kind.empty() ? 1 : static_cast<int>(kind.size()),
      kind.empty() ? "-" : kind.data(), result.empty() ? 1 : static_cast<int>(result.size()),
      result.empty() ? "-" : result.data(), status, seconds * 1000.0);
  if (length <= 0) {
    return;
  }
  const std::size_t size =
      static_cast<std::size_t>(length) < sizeof line ? static_cast<std::size_t>(length) : sizeof line - 1;
  bool full = false;
  {
    const std::lock_guard lock(mutex);
    pending.append(line, size);
    full = pending.size() >= FlushAtBytes;
  }
  if (full) {
    wake.notify_one();
  }
}

void AccessLog::WriteOut(std::string& lines) {
  if (!lines.empty()) {
    std::fwrite(lines.data(), 1, lines.size(), out);
    std::fflush(out);
    lines.clear();
  }
}

void AccessLog::Flush() {
  if (out == nullptr) {
    return;
  }
  const std::lock_guard writing(writeMutex);
  std::string lines;
  {
    const std::lock_guard lock(mutex);
    lines.swap(pending);
  }
  WriteOut(lines);
}

void AccessLog::FlushLoop() {
  std::unique_lock lock(mutex);
  while (!stopping) {
    wake.wait_for(lock, FlushEvery, [this] { return stopping || pending.size() >= FlushAtBytes; });
    lock.unlock();
    Flush();
    lock.lock();
  }
}

}  // namespace rask::server
