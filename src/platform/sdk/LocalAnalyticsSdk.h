#pragma once
// An analytics service that runs on the device alone: every event becomes one
// line of JSON in a file (normally "analytics.jsonl" in the game's data
// folder), with its parameters in the order they were given, texts as JSON
// strings and integers as JSON numbers:
//
//   {"event":"USER_INTERACTION_UI","parameters":{"PANEL_NAME":"MainPanel",...,"SYSTEM_WIDTH":1080}}
//
// Events are written in batches (BatchEvents at a time, and whatever is left
// on Flush and when the service ends), so a press costs no file access. The
// file is bounded: a line that would take it past MaxFileBytes first moves
// the file aside to "<file>.1", replacing the older one there. Several
// engines may share one service (all on one thread).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/common/Result.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace rask::sdk {

class LocalAnalyticsSdk final : public AnalyticsSdk {
 public:
  static constexpr const char* DefaultFileName = "analytics.jsonl";

  struct Settings {
    std::filesystem::path File;
    std::size_t BatchEvents = 32;
    std::uintmax_t MaxFileBytes = std::uintmax_t{4} << 20U;
  };

  explicit LocalAnalyticsSdk(Settings settings);
  // Writes what is still pending.
  ~LocalAnalyticsSdk() override;
  LocalAnalyticsSdk(const LocalAnalyticsSdk&) = delete;
  LocalAnalyticsSdk& operator=(const LocalAnalyticsSdk&) = delete;

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  std::size_t EventCount() const override { return count; }

  // Writes the pending events now. On a failure to write, those events are
  // dropped (counted in DroppedEvents) and the error is returned.
  Status Flush();
  std::size_t PendingEvents() const { return pending.size(); }
  std::size_t DroppedEvents() const { return dropped; }
  const std::filesystem::path& File() const { return settings.File; }
  // The file an older part of the log moves to.
  std::filesystem::path RotatedFile() const;

  // One event as its JSON line, without the line break.
  static std::string EventLine(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

 private:
  Status Rotate();

  Settings settings;
  std::vector<std::string> pending;
  std::uintmax_t fileBytes = 0;
  std::size_t count = 0;
  std::size_t dropped = 0;
};

}  // namespace rask::sdk
