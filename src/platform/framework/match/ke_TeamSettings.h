#pragma once
// The framework's names and colours of the teams, one set per game process
// (Of(engine)). Interface elements, name plates and the kill feed take their
// team look from here.

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/math/Color.h"
#include "platform/framework/match/Team.h"

namespace rask {

struct ke_TeamSettings {
  std::string Team1Name = "Delta";
  std::string Team2Name = "Recon";
  engine::Color Team1Color{0.26F, 0.55F, 1.0F, 1.0F};
  engine::Color Team2Color{1.0F, 0.3F, 0.25F, 1.0F};
  // Players without a side, and "everyone".
  engine::Color NeutralColor = engine::Color::White();

  static ke_TeamSettings& Of(engine::Engine& engine) { return engine.Statics<ke_TeamSettings>(); }

  // The team's colour. An alpha of 0 keeps the colour's own opacity; any
  // other value (within 0..1) replaces it.
  engine::Color GetTeamColor(Team team, float alpha = 0.0F) const;
  // "Delta", "Recon"; "None" and "All" for the two others.
  std::string GetTeamName(Team team) const;
};

}  // namespace rask
