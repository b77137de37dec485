#include "platform/engine/world/Texture.h"

namespace rask::engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot) {
  auto sprite = std::make_shared<Sprite>();
  sprite->Name = texture ? texture->Name : std::string();
  sprite->texture = std::move(texture);
  // A negative extent would turn the sprite inside out; it has none.
  rect.width = rect.width < 0.0F ? 0.0F : rect.width;
  rect.height = rect.height < 0.0F ? 0.0F : rect.height;
  sprite->rect = rect;
  sprite->pivot = pivot;
  return sprite;
}

}  // namespace rask::engine
