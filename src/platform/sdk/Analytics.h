#pragma once
// Which analytics service a game process talks to. Each engine has its own;
// the demo installs a LocalAnalyticsSdk (several engines may share one), and
// an engine that got none keeps its events in a MemoryAnalyticsSdk.

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/sdk/AnalyticsSdk.h"

namespace rask::sdk {

// The engine's service; created on first use when none was installed.
AnalyticsSdk& Analytics(engine::Engine& engine);
// The current engine's service (Engine::Current()).
AnalyticsSdk& Analytics();
void InstallAnalytics(engine::Engine& engine, std::shared_ptr<AnalyticsSdk> sdk);

}  // namespace rask::sdk
