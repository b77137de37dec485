#pragma once
// An image showing a sprite. A filled image (a bar) shows the part of its
// sprite given by its fill amount, which always lies within 0..1.

#include <memory>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/world/Texture.h"

namespace rask::engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };

  Image() = default;
  explicit Image(std::shared_ptr<Sprite> initial) : sprite(std::move(initial)) {}

  Type ImageType = Type::Simple;

  const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
  void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }

  float FillAmount() const { return fillAmount; }
  // Values outside 0..1 are clamped to the nearest end; not a number reads as 0.
  void SetFillAmount(float value);

  // Sizes the rectangle to the sprite's size (no sprite: nothing changes).
  void SetNativeSize();

 private:
  std::shared_ptr<Sprite> sprite;
  float fillAmount = 1.0F;
};

}  // namespace rask::engine::ui
