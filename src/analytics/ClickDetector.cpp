#include "analytics/ClickDetector.h"

#include <string>
#include <utility>
#include <vector>

#include "analytics/FirebaseLogBehavior.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"

namespace rask {

namespace {

// The detector that warned of a missing FirebaseLogBehavior. While it lives,
// its scene does, so the other detectors of that scene stay quiet.
struct ClickDetectorStatics {
  engine::Ref<ClickDetector> Warned;
};

struct Pressed {
  std::string Panel;
  std::string Button;
};

}  // namespace

void ClickDetector::Awake() {
  auto* own = GetComponent<engine::ui::GraphicRaycaster>();
  if (own == nullptr) own = &GetGameObject().AddComponent<engine::ui::GraphicRaycaster>();
  raycaster = own;
}

void ClickDetector::Update() {
  engine::Engine& engine = GetEngine();
  const engine::Input& input = engine.GetInput();
  engine::ui::GraphicRaycaster* canvasRaycaster = raycaster.Get();
  if (!input.GetPrimaryPointerDown() || canvasRaycaster == nullptr) return;

  engine::ui::PointerEventData data;
  if (auto* events = engine::ui::EventSystem::Current(engine)) data = events->Pointer();
  data.Position = input.PrimaryPointerPosition();
  std::vector<engine::ui::RaycastResult> hits;
  canvasRaycaster->Raycast(data, hits);

  // Names first: logging may run game code that changes the scene graph.
  std::vector<Pressed> pressed;
  for (const auto& hit : hits) {
    if (hit.Object == nullptr || hit.Object->GetComponent<engine::ui::Button>() == nullptr) continue;
    const engine::GameObject* parent = hit.Object->Parent();
    pressed.push_back({parent != nullptr ? parent->Name() : std::string(), hit.Object->Name()});
  }
  if (pressed.empty()) return;

  auto* logger = engine.FindObjectOfType<FirebaseLogBehavior>();
  if (logger == nullptr) {
    auto& statics = engine.Statics<ClickDetectorStatics>();
    if (statics.Warned.Get() == nullptr) {
      statics.Warned = this;
      engine.GetLog().Warning(NoLoggerWarning);
    }
    return;
  }
  for (const Pressed& press : pressed) logger->LogEventOfType(press.Panel, press.Button);
}

}  // namespace rask
