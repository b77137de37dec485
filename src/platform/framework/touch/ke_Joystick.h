#pragma once
// The framework's on-screen touch joystick: a handle inside a round base. A
// press or drag on the base moves the handle towards the pointer, at most the
// base's radius times HandleRange from its centre, and the stick reads as a
// direction of length 0..1 (Horizontal, Vertical). Input shorter than
// DeadZone reads as 0; AxisOptions keeps one axis only; SnapX / SnapY turn an
// axis into -1, 0 or 1. Releasing puts the handle back in the centre.

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask {

enum class AxisOptions { Both, Horizontal, Vertical };

class ke_Joystick : public engine::Component,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IDragHandler,
                    public engine::ui::IPointerUpHandler {
 public:
  // The base (a centred pivot) and the handle, a child of the base: objects
  // with layout rectangles.
  engine::Ref<engine::GameObject> Background;
  engine::Ref<engine::GameObject> Handle;

  float HandleRange() const { return handleRange; }
  // Not below 0.
  void SetHandleRange(float value) { handleRange = value > 0.0F ? value : 0.0F; }
  float DeadZone() const { return deadZone; }
  // Within 0..1.
  void SetDeadZone(float value);
  AxisOptions Axes = AxisOptions::Both;
  bool SnapX = false;
  bool SnapY = false;

  float Horizontal() const;
  float Vertical() const;
  engine::Vector2 Direction() const { return {Horizontal(), Vertical()}; }

  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnPointerUp(engine::ui::PointerEventData& data) override;

 protected:
  // The handle in the base's local space for the current input.
  void PlaceHandle();

 private:
  static float Snap(float value);

  float handleRange = 1.0F;
  float deadZone = 0.0F;
  engine::Vector2 input;
};

}  // namespace rask
