/*
 * Turns a pointer position into a stick input and moves the handle to match. Press and drag share
 * OnDrag, which divides the offset from the base's centre by the radius, drops a locked axis,
 * applies the dead zone and caps the length at 1. Snapping happens only when an axis is read, so
 * the handle follows the unsnapped input.
 */
#include "platform/framework/touch/ke_Joystick.h"

#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/UIFactory.h"

namespace rask {

namespace {
engine::ui::RectTransform* RectOf(const engine::Ref<engine::GameObject>& object) {
  engine::GameObject* live = object.Get();
  return live != nullptr ? engine::ui::GetRect(*live) : nullptr;
}
}  // namespace

void ke_Joystick::SetDeadZone(float value) {
  // Only NaN differs from itself; it becomes 0 here instead of reaching the clamp.
  deadZone = value == value ? engine::Mathf::Clamp01(value) : 0.0F;
}

float ke_Joystick::Snap(float value) {
  if (value > 0.0F) return 1.0F;
  if (value < 0.0F) return -1.0F;
  return 0.0F;
}

float ke_Joystick::Horizontal() const { return SnapX ? Snap(input.x) : input.x; }
float ke_Joystick::Vertical() const { return SnapY ? Snap(input.y) : input.y; }

void ke_Joystick::OnPointerDown(engine::ui::PointerEventData& data) { OnDrag(data); }

void ke_Joystick::OnDrag(engine::ui::PointerEventData& data) {
  const engine::ui::RectTransform* base = RectOf(Background);
  if (base == nullptr) return;
  // On an overlay canvas world units are screen pixels: the base's radius in
  // pixels is half its drawn extent.
  const auto corners = base->GetWorldCorners();
  const engine::Vector2 radius{(corners[2].x - corners[0].x) * 0.5F, (corners[2].y - corners[0].y) * 0.5F};
  // Written as "not greater" so that a NaN radius is turned away before the division, along with
  // zero and negative ones.
  if (!(radius.x > 0.0F) || !(radius.y > 0.0F)) return;
  const engine::Vector3 centre = base->WorldCenter();
  engine::Vector2 offset{(data.Position.x - centre.x) / radius.x, (data.Position.y - centre.y) / radius.y};
  if (Axes == AxisOptions::Horizontal) offset.y = 0.0F;
  if (Axes == AxisOptions::Vertical) offset.x = 0.0F;
  const float length = offset.Magnitude();
  if (length <= deadZone) {
    input = engine::Vector2::Zero();
  } else {
    // With a radius of 50, a pointer 25 to the right reads 0.5, and one 100 to the right gives 2,
    // which is cut to 1.
    input = length > 1.0F ? offset / length : offset;
  }
  PlaceHandle();
}

void ke_Joystick::OnPointerUp(engine::ui::PointerEventData& /*data*/) {
  input = engine::Vector2::Zero();
  PlaceHandle();
}

void ke_Joystick::PlaceHandle() {
  const engine::ui::RectTransform* base = RectOf(Background);
  engine::ui::RectTransform* handle = RectOf(Handle);
  if (base == nullptr || handle == nullptr) return;
  const engine::Vector2 half = base->SizeDelta() * 0.5F;
  handle->SetAnchoredPosition(engine::Vector2{input.x * half.x, input.y * half.y} * handleRange);
}

}  // namespace rask
