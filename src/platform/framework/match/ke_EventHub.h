#pragma once
// The framework's match events, one hub per game process (Of(engine)):
// the local player spawned, someone was killed (with the kill feed's line),
// and the local player took a small impact (a landing). Listeners add
// themselves when enabled and remove themselves when disabled.

#include "platform/engine/Engine.h"
#include "platform/framework/MulticastEvent.h"
#include "platform/framework/match/KillFeed.h"

namespace rask {

struct ke_EventHub {
  MulticastEvent<> OnLocalSpawn;
  MulticastEvent<const KillFeed&> OnKill;
  MulticastEvent<> OnSmallImpact;

  static ke_EventHub& Of(engine::Engine& engine) { return engine.Statics<ke_EventHub>(); }
};

}  // namespace rask
