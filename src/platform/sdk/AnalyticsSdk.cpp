/*
 * Appends each event to a list in memory, where the 1001st pushes out the first while the count
 * reaches 1001.
 */
#include "platform/sdk/AnalyticsSdk.h"

namespace rask::sdk {

void MemoryAnalyticsSdk::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
  ++count;
  if (events.size() >= Capacity) events.erase(events.begin());
  events.push_back(AnalyticsEvent{name, parameters});
}

}  // namespace rask::sdk
