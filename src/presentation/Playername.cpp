/*
 * Finds the label once at start, then copies the kill feed's latest local killer into it every
 * frame; without a label Update does nothing.
 */
#include "presentation/Playername.h"

#include "platform/engine/Engine.h"
#include "platform/framework/match/ke_KillFeed.h"

namespace rask {

void Playername::Start() {
  // Children count from 0.
  engine::GameObject* second = GetGameObject().GetChild(1);
  a = second != nullptr ? second->GetComponent<engine::ui::Text>() : nullptr;
  if (!a) GetEngine().GetLog().Warning("Playername on " + Name() + ": no label on the second child");
}

void Playername::Update() {
  if (auto* label = a.Get()) label->SetText(ke_KillFeed::Of(GetEngine()).LastLocalKiller());
}

}  // namespace rask
