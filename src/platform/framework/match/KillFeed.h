#pragma once
// The kill feed's records: one shown line (KillFeed) and one queued kill
// (KillInfo).

#include <cstdint>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/framework/match/Team.h"

namespace rask {

enum class KillFeedMessageType : std::int32_t { WeaponKillEvent = 0, TeamHighlightMessage = 1, Message = 2 };

struct KillFeed {
  std::string Killer;
  std::string Killed;
  std::string Message;
  bool HeadShot = false;
  std::int32_t GunID = 0;
  Team KillerTeam = Team::None;
  engine::Color KillerColor;
  engine::Color KilledColor;
  float TimeToShow = 0.0F;
  KillFeedMessageType messageType = KillFeedMessageType::WeaponKillEvent;
};

struct KillInfo {
  std::string Killer;
  std::string Killed;
  std::string KillMethod;
  bool byHeadShot = false;
};

}  // namespace rask
