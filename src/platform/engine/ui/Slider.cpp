/*
 * Keeps a number inside a range by sending value changes through Set, which bounds and rounds them
 * and raises the event only when the stored value differs. The range setters store their new
 * setting first and then pass the current value through Set again. Presses and drags become a
 * fraction of the slider's rectangle, which SetNormalizedValue maps onto the range.
 */
#include "platform/engine/ui/Slider.h"

#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

void Slider::Set(float v, bool notify) {
  // NaN equals nothing, so the unchanged-value test below could not stop it.
  if (std::isnan(v)) {
    return;
  }
  // Reversed bounds are swapped for the clamp: with minValue 10 and maxValue 2, 12 becomes 10.
  float next =
      minValue <= maxValue ? Mathf::Clamp(v, minValue, maxValue) : Mathf::Clamp(v, maxValue, minValue);
  if (wholeNumbers) {
    next = std::round(next);
  }
  if (next == value) {
    return;
  }
  // Stored before the event, so a listener that reads or sets this same value finds it already in
  // place.
  value = next;
  if (notify) {
    onValueChanged.Invoke(value);
  }
}

void Slider::SetMinValue(float v) {
  minValue = v;
  Set(value, true);
}

void Slider::SetMaxValue(float v) {
  maxValue = v;
  Set(value, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers = on;
  Set(value, true);
}

float Slider::NormalizedValue() const {
  if (minValue == maxValue) {
    return 0.0F;
  }
  return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  UpdateFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) { UpdateFromPointer(data); }

void Slider::UpdateFromPointer(const PointerEventData& data) {
  const RectTransform* rect = GetRectTransform();
  if (!IsInteractable() || rect == nullptr) {
    return;
  }
  const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, data.Position);
  const Rect area = rect->GetRect();
  if (!local || area.width <= 0.0F || area.height <= 0.0F) {
    return;
  }
  // With area.x -50, width 200 and local x 0 this gives 0.25, or 0.75 for RightToLeft. A drag
  // beyond the edge may leave 0..1; Set still bounds the result.
  const float alongX = (local->x - area.x) / area.width;
  const float alongY = (local->y - area.y) / area.height;
  switch (SlideDirection) {
    case Direction::LeftToRight:
      SetNormalizedValue(alongX);
      break;
    case Direction::RightToLeft:
      SetNormalizedValue(1.0F - alongX);
      break;
    case Direction::BottomToTop:
      SetNormalizedValue(alongY);
      break;
    case Direction::TopToBottom:
      SetNormalizedValue(1.0F - alongY);
      break;
  }
}

}  // namespace rask::engine::ui
