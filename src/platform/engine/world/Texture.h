#pragma once
// Textures and sprites as the game's code sees them: a name and a size, no
// pixels (nothing is drawn). Assets are shared: every holder keeps a
// shared_ptr and sees the same texture.

#include <memory>
#include <string>

#include "platform/engine/math/Vector.h"
#include "platform/engine/world/Rect.h"

namespace rask::engine {

class Texture {
 public:
  Texture() = default;
  Texture(std::string textureName, int textureWidth, int textureHeight)
      : Name(std::move(textureName)),
        width(textureWidth < 0 ? 0 : textureWidth),
        height(textureHeight < 0 ? 0 : textureHeight) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = default;
  Texture& operator=(const Texture&) = default;

  std::string Name;

  int Width() const { return width; }
  int Height() const { return height; }

 private:
  int width = 0;
  int height = 0;
};

// A texture a camera draws into instead of the screen.
class RenderTexture : public Texture {
 public:
  RenderTexture(std::string textureName, int textureWidth, int textureHeight, int depthBits = 24)
      : Texture(std::move(textureName), textureWidth, textureHeight), Depth(depthBits) {}

  int Depth = 24;
};

// A picture cut from a texture: the texture's rectangle in pixels and a
// pivot relative to that rectangle (0.5, 0.5 is its centre).
class Sprite {
 public:
  // The sprite takes its name from the texture (empty without one).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                        Vector2 pivot = {0.5F, 0.5F});

  std::string Name;

  const std::shared_ptr<Texture>& GetTexture() const { return texture; }
  const Rect& GetRect() const { return rect; }
  Vector2 Pivot() const { return pivot; }
  // The rectangle's size, which is what an image shows at its native size.
  Vector2 Size() const { return rect.Size(); }

 private:
  std::shared_ptr<Texture> texture;
  Rect rect;
  Vector2 pivot{0.5F, 0.5F};
};

}  // namespace rask::engine
