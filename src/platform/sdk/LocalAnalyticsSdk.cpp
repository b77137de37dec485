/*
 * Turns each event into one line of JSON, gathers the lines in memory and appends them to a file
 * in batches. LogEvent triggers a Flush when the batch is full, and the destructor writes what is
 * left. Flush tracks the file's size as it goes and has Rotate move the file aside before a line
 * would take it over the limit.
 */
#include "platform/sdk/LocalAnalyticsSdk.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace rask::sdk {

LocalAnalyticsSdk::LocalAnalyticsSdk(Settings initial) : settings(std::move(initial)) {
  if (settings.BatchEvents == 0) settings.BatchEvents = 1;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(settings.File, error);
  // A file that is not there yet (or cannot be read) starts the count at 0.
  fileBytes = error ? 0 : size;
}

LocalAnalyticsSdk::~LocalAnalyticsSdk() { static_cast<void>(Flush()); }

std::filesystem::path LocalAnalyticsSdk::RotatedFile() const {
  // Appended to the name without a separator, so "events.log" becomes "events.log.1" in the same
  // directory.
  std::filesystem::path rotated = settings.File;
  rotated += ".1";
  return rotated;
}

std::string LocalAnalyticsSdk::EventLine(const std::string& name,
                                         const std::vector<AnalyticsParameter>& parameters) {
  // The ordered variant keeps parameters in the order given, where plain json would sort them by
  // name. If a name occurs twice, the later value replaces the earlier one.
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& parameter : parameters) {
    if (const auto* text = std::get_if<std::string>(&parameter.Value)) {
      values[parameter.Name] = *text;
    } else {
      values[parameter.Name] = std::get<std::int64_t>(parameter.Value);
    }
  }
  nlohmann::ordered_json line = {{"event", name}, {"parameters", std::move(values)}};
  // Text from outside (object names) may hold bytes that are not UTF-8; they
  // are replaced rather than left to throw.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  ++count;
  pending.push_back(EventLine(name, parameters));
  if (pending.size() >= settings.BatchEvents) static_cast<void>(Flush());
}

Status LocalAnalyticsSdk::Rotate() {
  std::error_code error;
  // Renaming replaces a file already at the target, so only one earlier file is kept.
  std::filesystem::rename(settings.File, RotatedFile(), error);
  if (error)
    return MakeError(ErrorCode::Io, "cannot move " + settings.File.string() + " aside: " + error.message());
  fileBytes = 0;
  return Ok();
}

Status LocalAnalyticsSdk::Flush() {
  if (pending.empty()) return Ok();
  // The batch leaves the queue before anything is written, so lines that fail are counted as
  // dropped and not tried again.
  std::vector<std::string> lines = std::move(pending);
  pending.clear();
  std::ofstream out;
  std::size_t written = 0;
  Status status = Ok();
  for (const std::string& line : lines) {
    const std::uintmax_t bytes = line.size() + 1;
    // With a limit of 100 and 90 bytes in the file, a line of 10 characters needs 11 with its
    // newline and causes a rotation. An empty file is never rotated, so a line longer than the
    // limit is still written, alone.
    if (fileBytes > 0 && fileBytes + bytes > settings.MaxFileBytes) {
      // Closing first writes out the buffered lines, so they stay with the file being moved; the
      // next line opens a new one.
      if (out.is_open()) out.close();
      if (status = Rotate(); !status) break;
    }
    if (!out.is_open()) {
      out.open(settings.File, std::ios::out | std::ios::app | std::ios::binary);
      if (!out) {
        status = MakeError(ErrorCode::Io, "cannot write " + settings.File.string());
        break;
      }
    }
    out << line << '\n';
    fileBytes += bytes;
    ++written;
  }
  if (out.is_open()) {
    out.flush();
    // The stream buffers its output, so a write error may show only here; the whole batch then
    // counts as dropped.
    if (!out) {
      status = MakeError(ErrorCode::Io, "cannot write " + settings.File.string());
      written = 0;
    }
  }
  // After an early break this covers the line that failed and those behind it: 5 lines with 2
  // written adds 3.
  dropped += lines.size() - written;
  return status;
}

}  // namespace rask::sdk
