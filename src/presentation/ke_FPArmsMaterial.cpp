/*
 * Records a material's colour and swaps team textures. The swap changes the shared material
 * itself, so every holder of it sees the new texture.
 */
#include "presentation/ke_FPArmsMaterial.h"

#include <utility>

namespace rask {

MaterialColor::MaterialColor(std::shared_ptr<engine::Material> material, std::string_view colorProperty)
    : Material(std::move(material)) {
  // Tests the member, because the parameter is already moved from.
  if (Material) Color = Material->GetColor(colorProperty);
}

void ke_FPArmsMaterial::SelectTeamMaterial(Team playerTeam) const {
  for (const TeamMaterial& entry : ArmsMaterials) {
    if (!entry.Material) continue;
    entry.Material->SetMainTexture(playerTeam == Team::Team1 ? entry.Team1Texture : entry.Team2Texture);
  }
}

}  // namespace rask
