#pragma once
// The framework's game manager of a match: the local player's object while
// it is spawned and the list of actors (real players and bots) in the scene.
// The match fills the list as actors join, spawn and leave.

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/framework/match/TROVPlayer.h"

namespace rask {

class ke_GameManager : public engine::Component {
 public:
  // The first game manager in the loaded scenes; none outside a match.
  static ke_GameManager* Instance();

  // The local player's object; none before the first spawn and after a death.
  engine::Ref<engine::GameObject> LocalPlayer;
  std::vector<TROVPlayer> OtherActors;

  // The actor of that exact name; none when nobody (any more) has it.
  TROVPlayer* FindActor(std::string_view name);
  // Replaces the actor of the same name, or adds it.
  TROVPlayer& SetActor(TROVPlayer actor);
  // False when nobody has that name.
  bool RemoveActor(std::string_view name);
};

}  // namespace rask
