/*
 * Records log lines and passes them on. Each write goes through Log::Write, which counts the line,
 * offers it to stderr and the sink, and stores it last. The free functions pick the current
 * engine's log, or stderr when there is none.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"

namespace rask::engine {

namespace {
const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "I";
    case LogLevel::Warning:
      return "W";
    case LogLevel::Error:
      return "E";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  ++totalWritten;
  LogLine line{level, std::string(text)};
  // The precision in %.*s bounds the output, as a string_view need not end in a null character.
  if (toStderr) {
    std::fprintf(stderr, "%s[%s] %.*s\n", stderrPrefix.c_str(), LevelTag(level),
                 static_cast<int>(text.size()), text.data());
  }
  if (sink) sink(line);
  // Zero capacity stores nothing, but the line has already been counted and forwarded.
  if (capacity == 0) return;
  // Makes room first: at capacity 3 with 3 lines kept, the oldest goes and the count stays 3.
  if (lines.size() >= capacity) lines.pop_front();
  lines.push_back(std::move(line));
}

bool Log::Contains(std::string_view text) const {
  for (const LogLine& l : lines) {
    if (l.Text.find(text) != std::string::npos) return true;
  }
  return false;
}

bool Log::Contains(LogLevel level, std::string_view text) const {
  for (const LogLine& l : lines) {
    if (l.Level == level && l.Text.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::SetForwardToStderr(bool forward, std::string prefix) {
  toStderr = forward;
  stderrPrefix = std::move(prefix);
}

void Log::SetCapacity(std::size_t lineCount) {
  capacity = lineCount;
  while (lines.size() > capacity) lines.pop_front();
}

namespace {
void WriteCurrent(LogLevel level, std::string_view text) {
  if (Engine* e = Engine::CurrentOrNull()) {
    e->GetLog().Write(level, text);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
}
}  // namespace

void LogInfo(std::string_view text) { WriteCurrent(LogLevel::Info, text); }
void LogWarning(std::string_view text) { WriteCurrent(LogLevel::Warning, text); }
void LogError(std::string_view text) { WriteCurrent(LogLevel::Error, text); }

}  // namespace rask::engine
