#pragma once
// Gives one touch control of a match the layout saved in the editor, once,
// when the match starts: its default size times the saved factor, the saved
// opacity on every group fade in it, the saved anchored position; or its
// defaults when no layout was saved. The object's name must be the name of
// the same control in the editor.
//
// At creation every control first turns a flag other than 1 into 0, so that
// by the first Start the flag says either "saved" or "defaults".

#include "platform/engine/Component.h"
#include "platform/engine/math/Vector.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask {

class LoadControlPreferences : public engine::Component {
 public:
  // The control's rectangle, taken at start.
  engine::ui::RectTransform* tr1 = nullptr;
  engine::Vector2 DefaultSize{100.0F, 100.0F};
  engine::Vector2 DefaultPos;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ApplyDefaults();
};

}  // namespace rask
