#include "server/app/AccessLog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <system_error>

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

// A line of at most 511 characters; what does not fit is left out, but the
// line always ends, so the next one starts on its own.
class LogLine {
 public:
  void Text(std::string_view text) {
    const std::size_t room = kMax - length;
    const std::size_t taken = text.size() < room ? text.size() : room;
    std::memcpy(buffer.data() + length, text.data(), taken);
    length += taken;
  }
  // value in decimal, zero-padded to at least `width` digits.
  void Digits(long long value, int width) {
    std::array<char, 24> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc()) return;
    const auto count = static_cast<int>(end - digits.data());
    for (int pad = count; pad < width; ++pad) Text("0");
    Text(std::string_view(digits.data(), static_cast<std::size_t>(count)));
  }
  std::string_view Finished() {
    buffer[length] = '\n';
    return {buffer.data(), length + 1};
  }

 private:
  static constexpr std::size_t kMax = 511;  // and the newline
  std::array<char, kMax + 1> buffer;
  std::size_t length = 0;
};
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
  // Put together by hand: printf's float formatting was most of a line's cost.
  LogLine line;
  line.Text(SecondStamp(whole));
  line.Text(".");
  line.Digits(millis, 3);
  line.Text("Z ");
  line.Text(script);
  line.Text(" ");
  line.Text(kind.empty() ? "-" : kind);
  line.Text(" ");
  line.Text(result.empty() ? "-" : result);
  line.Text(" ");
  line.Digits(status, 1);
  line.Text(" ");
  // Rounded to the microsecond; a latency is never negative, so a clock step cannot print one.
  const auto micros = std::llround(std::max(seconds, 0.0) * 1e6);
  line.Digits(micros / 1000, 1);
  line.Text(".");
  line.Digits(micros % 1000, 3);
  line.Text("ms");
  const std::string_view text = line.Finished();
  bool full = false;
  {
    const std::lock_guard lock(mutex);
    pending.append(text);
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
