#pragma once
// The engine's log: three levels, free text lines. Each engine keeps its own
// lines (the most recent ones, up to a capacity) so tests can read what the
// game wrote; lines can also go to stderr and to a sink of the caller's.
// Callers never pass passwords or secret keys here.

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace rask::engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel Level = LogLevel::Info;
  std::string Text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  explicit Log(std::size_t lineCapacity = 2000) : capacity(lineCapacity) {}

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Oldest first. Older lines beyond the capacity are dropped.
  const std::deque<LogLine>& Lines() const { return lines; }
  void Clear() { lines.clear(); }
  // True when a kept line contains text (at the given level, or any level).
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  // Lines written since the engine was created, including dropped ones.
  std::size_t TotalWritten() const { return totalWritten; }

  // Copies each line to stderr as "<prefix>[I|W|E] text".
  void SetForwardToStderr(bool forward, std::string prefix = {});
  // Called for every line as it is written (e.g. the demo's transcript).
  void SetSink(Sink callback) { sink = std::move(callback); }
  void SetCapacity(std::size_t lineCount);

 private:
  std::deque<LogLine> lines;
  std::size_t capacity;
  std::size_t totalWritten = 0;
  bool toStderr = false;
  std::string stderrPrefix;
  Sink sink;
};

// Write to the current engine's log (Engine::Current()); with no current
// engine the line goes to stderr so nothing is lost.
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

}  // namespace rask::engine
