/*
 * Keeps one analytics service per engine in the engine's statics and fills an empty slot with an
 * in-memory one on first use, so callers get a reference without a null check.
 */
#include "platform/sdk/Analytics.h"

#include <utility>

namespace rask::sdk {

namespace {
struct AnalyticsSlot {
  std::shared_ptr<AnalyticsSdk> Sdk;
};
}  // namespace

AnalyticsSdk& Analytics(engine::Engine& engine) {
  auto& slot = engine.Statics<AnalyticsSlot>();
  if (!slot.Sdk) slot.Sdk = std::make_shared<MemoryAnalyticsSdk>();
  return *slot.Sdk;
}

AnalyticsSdk& Analytics() { return Analytics(engine::Engine::Current()); }

void InstallAnalytics(engine::Engine& engine, std::shared_ptr<AnalyticsSdk> sdk) {
  engine.Statics<AnalyticsSlot>().Sdk = std::move(sdk);
}

}  // namespace rask::sdk
