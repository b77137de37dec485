#pragma once
// A slider over a range. Its value always lies within [MinValue, MaxValue]
// (whole numbers only when WholeNumbers); each change raises onValueChanged
// with the new value. A player sets it by pressing or dragging on it: the
// pointer's place along the slider's rectangle in its direction picks the value.

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIEvent.h"

namespace rask::engine::ui {

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UIEvent<float> onValueChanged;
  Direction SlideDirection = Direction::LeftToRight;

  float Value() const { return value; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float MinValue() const { return minValue; }
  float MaxValue() const { return maxValue; }
  // Changing the range moves the value into it (and notifies when it moved).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool WholeNumbers() const { return wholeNumbers; }
  void SetWholeNumbers(bool on);
  // The value's place in the range, 0..1 (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  void Set(float v, bool notify);
  void UpdateFromPointer(const PointerEventData& data);

  float minValue = 0.0F;
  float maxValue = 1.0F;
  float value = 0.0F;
  bool wholeNumbers = false;
};

}  // namespace rask::engine::ui
