/*
 * Names a control's storage keys, reads its layout back and handles the opacity of its group
 * fades. Reading is all or nothing: one missing or non-finite value discards the other three, so a
 * caller never gets a partly filled layout.
 */
#include "controls/ControlLayout.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/storage/KeyValueStore.h"

namespace rask::ControlLayout {

// The suffix follows the name with no separator: an object named Fire uses the key Firesize.
// Renaming the object therefore cuts it off from its saved values.
std::string SizeKey(const std::string& name) { return name + "size"; }
std::string TranspKey(const std::string& name) { return name + "transp"; }
std::string XKey(const std::string& name) { return name + "x"; }
std::string YKey(const std::string& name) { return name + "y"; }

namespace {
std::optional<float> ReadFloat(const storage::KeyValueStore& store, const std::string& key) {
  if (!store.HasKey(key)) return std::nullopt;
  const float value = store.GetFloat(key);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}
}  // namespace

std::optional<SavedControl> ReadSavedControl(const storage::KeyValueStore& store, const std::string& name) {
  const auto size = ReadFloat(store, SizeKey(name));
  const auto transp = ReadFloat(store, TranspKey(name));
  const auto x = ReadFloat(store, XKey(name));
  const auto y = ReadFloat(store, YKey(name));
  if (!size || !transp || !x || !y) return std::nullopt;
  return SavedControl{*size, *transp, {*x, *y}};
}

std::string MissingLayoutWarning(const std::string& name) {
  return "Control " + name + " has no saved layout: its defaults are used";
}

void SetGroupAlphas(engine::GameObject& object, float alpha) {
  for (auto* group : object.GetComponentsInChildren<engine::ui::CanvasGroup>()) {
    // A disabled fade keeps the alpha it had.
    if (group->Enabled()) group->SetAlpha(alpha);
  }
}

float OwnGroupAlpha(const engine::GameObject& object) {
  const auto* group = object.GetComponent<engine::ui::CanvasGroup>();
  return group != nullptr ? group->Alpha() : 1.0F;
}

}  // namespace rask::ControlLayout
