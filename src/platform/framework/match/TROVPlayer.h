#pragma once
// One actor of a match as the game manager lists it: a real player or a bot,
// with the object that carries its health component.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/framework/match/Team.h"
#include "platform/framework/match/ke_NetworkView.h"

namespace rask {

struct TROVPlayer {
  std::string Name;
  engine::Ref<engine::GameObject> Actor;
  engine::Ref<ke_NetworkView> ActorView;
  bool isRealPlayer = true;
  bool isAlive = true;
  ::rask::Team Team = ::rask::Team::None;
  engine::Ref<engine::GameObject> AimPosition;
};

}  // namespace rask
