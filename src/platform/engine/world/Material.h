#pragma once
// A material: a shader name and named colour and texture properties ("_Color",
// "_MainTex", or whatever the shader reads). Materials are shared assets; a
// renderer that hands out per-renderer copies does so explicitly (see
// Renderer::GetMaterials).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/math/Color.h"
#include "platform/engine/world/Texture.h"

namespace rask::engine {

class Material {
 public:
  static constexpr std::string_view MainColorProperty = "_Color";
  static constexpr std::string_view MainTextureProperty = "_MainTex";

  Material() = default;
  explicit Material(std::string materialName, std::string shaderName = "Standard")
      : Name(std::move(materialName)), Shader(std::move(shaderName)) {}

  std::string Name;
  std::string Shader = "Standard";

  // A colour never set reads white, a texture never set reads none.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color value);
  bool HasColor(std::string_view property) const;
  std::shared_ptr<Texture> GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
  bool HasTexture(std::string_view property) const;

  Color MainColor() const { return GetColor(MainColorProperty); }
  void SetMainColor(Color value) { SetColor(MainColorProperty, value); }
  std::shared_ptr<Texture> MainTexture() const { return GetTexture(MainTextureProperty); }
  void SetMainTexture(std::shared_ptr<Texture> texture) {
    SetTexture(MainTextureProperty, std::move(texture));
  }

  // A copy with the same properties, named "<name> (Instance)".
  std::shared_ptr<Material> Instantiate() const;

 private:
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
};

}  // namespace rask::engine
