/*
 * Lays out one touch control of a match from the stored settings. Awake settles the shared flag,
 * then Start reads it: 1 takes the saved values, 0 the defaults. Start depends on that order,
 * because a flag such as 2 would match neither of its branches and leave the control as authored.
 */
#include "controls/LoadControlPreferences.h"

#include <string>

#include "controls/ControlLayout.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

void LoadControlPreferences::Awake() {
  engine::Engine& engine = GetEngine();
  storage::KeyValueStore& store = engine.StoredSettings();
  const int flag = store.GetInt(ControlLayout::PreferenceToggle);
  engine.GetLog().Info("PreferenceToggle: " + std::to_string(flag));
  // Written only when it would change what the store holds: every control of
  // every match passes here.
  if (flag != 1 && (flag != 0 || !store.HasKey(ControlLayout::PreferenceToggle))) {
    // Reached with a flag such as 2, or with 0 while the key is missing; a stored 0 or 1 writes
    // nothing.
    static_cast<void>(store.SetInt(ControlLayout::PreferenceToggle, 0));
  }
}

void LoadControlPreferences::ApplyDefaults() {
  if (tr1 != nullptr) tr1->SetSizeDelta(DefaultSize * 1.0F);
  ControlLayout::SetGroupAlphas(GetGameObject(), 1.0F);
  if (tr1 != nullptr) tr1->SetAnchoredPosition(DefaultPos);
}

void LoadControlPreferences::Start() {
  tr1 = engine::ui::GetRect(GetGameObject());
  engine::Engine& engine = GetEngine();
  const storage::KeyValueStore& store = engine.StoredSettings();
  const std::string& name = GetGameObject().Name();
  if (const int flag = store.GetInt(ControlLayout::PreferenceToggle); flag == 1) {
    engine.GetLog().Info("Checkpoint 1: " + std::to_string(flag));
    if (const auto saved = ControlLayout::ReadSavedControl(store, name)) {
      // A saved factor of 1.5 turns the default 100 by 100 into 150 by 150.
      if (tr1 != nullptr) tr1->SetSizeDelta(DefaultSize * saved->Size);
      ControlLayout::SetGroupAlphas(GetGameObject(), saved->Transp);
      if (tr1 != nullptr) tr1->SetAnchoredPosition(saved->Position);
    } else {
      engine.GetLog().Warning(ControlLayout::MissingLayoutWarning(name));
      ApplyDefaults();
    }
  }
  if (const int flag = store.GetInt(ControlLayout::PreferenceToggle); flag == 0) {
    engine.GetLog().Info("Checkpoint 2: " + std::to_string(flag));
    ApplyDefaults();
  }
}

}  // namespace rask
