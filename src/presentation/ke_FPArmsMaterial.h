#pragma once
// The first-person arms' materials and their team textures: the arms wear
// the texture of the player's team.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/world/Material.h"
#include "platform/engine/world/Texture.h"
#include "platform/framework/match/Team.h"

namespace rask {

struct TeamMaterial {
  std::shared_ptr<engine::Material> Material;
  std::shared_ptr<engine::Texture> Team1Texture;
  std::shared_ptr<engine::Texture> Team2Texture;
};

// A material with the colour it had when the record was made; made from none
// it stays empty (no material, the default colour).
struct MaterialColor {
  MaterialColor() = default;
  explicit MaterialColor(std::shared_ptr<engine::Material> material,
                         std::string_view colorProperty = engine::Material::MainColorProperty);

  std::shared_ptr<engine::Material> Material;
  engine::Color Color;
};

struct ke_FPArmsMaterial {
  std::string materialColorPropertyName = "_Color";
  std::vector<TeamMaterial> ArmsMaterials;

  // Every entry with a material takes Team1Texture for Team1 and
  // Team2Texture for every other team (None and All included) as its main
  // texture; entries without a material are skipped.
  void SelectTeamMaterial(Team playerTeam) const;
};

}  // namespace rask
