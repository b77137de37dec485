#pragma once
// One draggable control of the layout editor, on the control's own object
// (which carries a group fade). At start it shows the saved layout, or its
// defaults when none was saved; every frame it keeps its whole rectangle
// inside the screen; a press selects it for the editor's sliders, a drag
// moves it under the pointer. SaveData writes its four keys and the flag.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask {

class UICustomizer;

class UIDrag : public engine::Component,
               public engine::ui::IPointerDownHandler,
               public engine::ui::IDragHandler {
 public:
  static constexpr const char* ZeroWidthWarning = " has a default width of 0 or less: its size is saved as 1";

  // Screen position of the pivot, worked out and clamped each frame.
  engine::Vector2 CurrentPos;
  // The world position rebuilt from CurrentPos.
  engine::Vector3 NewPos;
  // The control's rectangle, taken at start.
  engine::ui::RectTransform* tr = nullptr;
  // The editor panel above the control, found at start; null before, or
  // when there is none.
  UICustomizer* UI() const;
  engine::Vector2 DefaultSize1{100.0F, 100.0F};
  engine::Vector2 DefaultPos1;

  // Size := DefaultSize1 times size on both axes; every active group fade on
  // the control and its children := transp.
  void SetSizeAndTransparency(float size, float transp);
  // Writes NAME + "size", "transp", "x", "y", then "PreferenceToggle" := 1.
  void SaveData();
  // The defaults: size factor 1, opacity 1, DefaultPos1.
  void ResetUI();
  // Current width over the default width (1 when the default width is 0 or less).
  float SizeFactor() const;

  void OnPointerDown(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::ui::RectTransform* Rect();

  // Held by its base type: the panel's header includes this one.
  engine::Ref<engine::Component> panel;
};

}  // namespace rask
