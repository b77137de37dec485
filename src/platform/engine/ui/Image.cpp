/*
 * Keeps an image's fill amount within range and fits its rectangle to its sprite.
 */
#include "platform/engine/ui/Image.h"

#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/RectTransform.h"

namespace rask::engine::ui {

void Image::SetFillAmount(float value) { fillAmount = std::isnan(value) ? 0.0F : Mathf::Clamp01(value); }

void Image::SetNativeSize() {
  RectTransform* rect = GetRectTransform();
  // SetSize allows for stretched anchors, so the result matches the sprite under any anchors.
  if (sprite && rect != nullptr) {
    rect->SetSize(sprite->Size());
  }
}

}  // namespace rask::engine::ui
