/*
 * Finds the game's status label by path, keeps a reference to it, and on each Read gives its
 * visible text while remembering the last non-empty one.
 */
#include "tools/rask/play/StatusLine.h"

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Text.h"

namespace rask::play {

std::string StatusLine::Read(engine::Engine& engine, std::int64_t frame) {
  if (!Watched()) return {};
  const engine::Scene& scene = engine.GetScenes().ActiveScene();
  // A lost label or a new scene is searched for at once; otherwise every 15 frames, so a miss at
  // frame 100 is retried at 115. The starting value of -15 lets frame 0 search.
  if (!label && (hadLabel || !(scene == lookedUpIn) || frame - lookedUpAt >= LookupEvery)) {
    lookedUpAt = frame;
    lookedUpIn = scene;
    for (const auto& path : watch.Paths) {
      if (engine::GameObject* object = engine.Find(path)) {
        label = object->GetComponent<engine::ui::Text>();
        if (label) break;
      }
    }
  }
  hadLabel = static_cast<bool>(label);
  const engine::ui::Text* text = label.Get();
  if (text == nullptr || !text->GetGameObject().ActiveInHierarchy()) return {};
  if (!text->GetText().empty()) lastSeen = text->GetText();
  return text->GetText();
}

bool StatusLine::IsRefusal(const std::string& text) const {
  return !text.empty() && watch.IsRefusal && watch.IsRefusal(text);
}

void StatusLine::Forget() {
  label.Reset();
  hadLabel = false;
  lookedUpIn = {};
  lookedUpAt = -LookupEvery;
}

}  // namespace rask::play
