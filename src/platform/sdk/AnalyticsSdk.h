#pragma once
// The analytics service as the game uses it: log an event by name with
// parameters that are text or 64-bit integers, kept in the order given. The
// hosted service cannot run here; LocalAnalyticsSdk writes the events to a
// file instead and MemoryAnalyticsSdk keeps them for reading back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace rask::sdk {

struct AnalyticsParameter {
  std::string Name;
  std::variant<std::string, std::int64_t> Value;
};

struct AnalyticsEvent {
  std::string Name;
  std::vector<AnalyticsParameter> Parameters;
};

class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Never fails in the caller's eyes: a service that cannot deliver an event
  // keeps that to itself, as the hosted one does.
  virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
  // Events taken since the service started.
  virtual std::size_t EventCount() const = 0;
};

// Keeps the latest events in memory (at most Capacity; older ones are
// dropped but still counted). What an engine uses when none was installed.
class MemoryAnalyticsSdk final : public AnalyticsSdk {
 public:
  static constexpr std::size_t Capacity = 1000;

  void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
  std::size_t EventCount() const override { return count; }
  const std::vector<AnalyticsEvent>& Events() const { return events; }

 private:
  std::vector<AnalyticsEvent> events;
  std::size_t count = 0;
};

}  // namespace rask::sdk
