#pragma once
// Which Facebook SDK a game process talks to. Each engine has its own, as
// each phone has its own SDK state; the demo and tests install a configured
// LocalFacebookSdk, and an engine that got none uses a LocalFacebookSdk
// without an account on the device (every log-in fails).

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/sdk/FacebookSdk.h"

namespace rask::sdk {

// The engine's SDK; created on first use when none was installed.
FacebookSdk& Facebook(engine::Engine& engine);
// The current engine's SDK (Engine::Current()).
FacebookSdk& Facebook();
// Replaces the engine's SDK; the log-in state of the previous one is dropped.
void InstallFacebook(engine::Engine& engine, std::shared_ptr<FacebookSdk> sdk);

}  // namespace rask::sdk
