/*
 * Maps a team to its colour or name, with a neutral colour and fixed texts for the values that are
 * no single side.
 */
#include "platform/framework/match/ke_TeamSettings.h"

#include "platform/engine/math/Mathf.h"

namespace rask {

engine::Color ke_TeamSettings::GetTeamColor(Team team, float alpha) const {
  engine::Color color = NeutralColor;
  if (team == Team::Team1) color = Team1Color;
  if (team == Team::Team2) color = Team2Color;
  // An alpha of 1.5 becomes 1, while a negative one counts like 0 and keeps the colour's opacity.
  if (alpha > 0.0F) color.a = engine::Mathf::Clamp01(alpha);
  return color;
}

std::string ke_TeamSettings::GetTeamName(Team team) const {
  switch (team) {
    case Team::Team1:
      return Team1Name;
    case Team::Team2:
      return Team2Name;
    case Team::All:
      return "All";
    case Team::None:
      break;
  }
  return "None";
}

}  // namespace rask
