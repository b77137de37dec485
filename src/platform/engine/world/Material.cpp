/*
 * Stores a material's colours and textures by property name in two separate maps, so one name can
 * hold both. Lookups never add an entry.
 */
#include "platform/engine/world/Material.h"

namespace rask::engine {

Color Material::GetColor(std::string_view property) const {
  const auto it = colors.find(property);
  return it == colors.end() ? Color::White() : it->second;
}

void Material::SetColor(std::string_view property, Color value) {
  colors.insert_or_assign(std::string(property), value);
}

bool Material::HasColor(std::string_view property) const { return colors.find(property) != colors.end(); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  const auto it = textures.find(property);
  return it == textures.end() ? nullptr : it->second;
}

// A null texture still makes an entry: HasTexture then says true while GetTexture returns none.
void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  textures.insert_or_assign(std::string(property), std::move(texture));
}

bool Material::HasTexture(std::string_view property) const {
  return textures.find(property) != textures.end();
}

std::shared_ptr<Material> Material::Instantiate() const {
  // The copy has its own maps but points to the same textures. Copying a copy adds the suffix
  // again, as in "Gun (Instance) (Instance)".
  auto copy = std::make_shared<Material>(*this);
  copy->Name = Name + " (Instance)";
  return copy;
}

}  // namespace rask::engine
