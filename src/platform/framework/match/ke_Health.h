#pragma once
// The two health components of a match: a real player's and a bot's. Both
// hold the actor's health points; damage and death are the match's work.

#include "platform/engine/Component.h"

namespace rask {

class ke_PlayerHealthManager : public engine::Component {
 public:
  float health = 100.0F;
};

class ke_AIHealth : public engine::Component {
 public:
  float health = 100.0F;
};

}  // namespace rask
