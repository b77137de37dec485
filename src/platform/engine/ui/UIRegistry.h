#pragma once
// The UI state one engine keeps process-wide (Engine::Statics): the enabled
// raycasters the event system asks, and the current event system.

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/GraphicRaycaster.h"

namespace rask::engine::ui {

struct UIRegistry {
  std::vector<Ref<GraphicRaycaster>> Raycasters;
  Ref<EventSystem> Current;
};

}  // namespace rask::engine::ui
