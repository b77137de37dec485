/*
 * Builds the preview sprite on demand and keeps it, so assigning another Preview afterwards does
 * not change the sprite.
 */
#include "customization/GlobalCamo.h"

namespace rask {

std::shared_ptr<engine::Sprite> GlobalCamo::spritePreview() {
  if (!sprite && Preview) {
    const engine::Rect whole{0.0F, 0.0F, static_cast<float>(Preview->Width()),
                             static_cast<float>(Preview->Height())};
    sprite = engine::Sprite::Create(Preview, whole, {0.5F, 0.5F});
  }
  return sprite;
}

}  // namespace rask
