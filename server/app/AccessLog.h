#pragma once
// One line per request: time, script, request kind, result token or code,
// HTTP status and latency. Never a form field: bodies hold passwords and
// hashes. Thread-safe; each line is written whole.
//
// Lines are collected in memory and written by a background thread every
// 100 ms (and when the buffer grows large), so that request threads never
// wait for the disk or for each other's writes. A killed process loses at
// most the last 100 ms of lines.

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace rask::server {

class AccessLog {
 public:
  // `sink` is not owned; nullptr disables the log.
  explicit AccessLog(std::FILE* sink);
  // Writes what is still buffered.
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void Write(std::string_view script, std::string_view kind, std::string_view result, int status,
             double seconds);
  // Writes the buffered lines now (tests, shutdown).
  void Flush();

 private:
  void FlushLoop();
  void WriteOut(std::string& lines);

  std::FILE* out;
  std::mutex mutex;
  std::condition_variable wake;
  std::string pending;
  bool stopping = false;
  std::mutex writeMutex;  // keeps the flusher and Flush() from interleaving
  std::thread flusher;
};

}  // namespace rask::server
