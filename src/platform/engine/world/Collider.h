#pragma once
// Colliders and trigger volumes. Nothing is simulated: a test or scripted
// code makes a collider enter or leave a trigger (Collider::EnterTrigger),
// and the components of both objects that implement ITriggerHandler hear it,
// as they would from a physics step.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace rask::engine {

class Collider;

struct ITriggerHandler {
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual ~ITriggerHandler() = default;
};

class Collider : public Component {
 public:
  bool IsTrigger = false;

  // other enters this trigger volume: the enabled handlers on this object get
  // OnTriggerEnter(other), those on other's object OnTriggerEnter(this).
  // False (nothing delivered) when this is not a trigger, either collider is
  // disabled or inactive, other is this, or other is already inside.
  bool EnterTrigger(Collider& other);
  // other leaves: OnTriggerExit both ways. False when it was not inside.
  bool ExitTrigger(Collider& other);
  bool Contains(const Collider& other) const;

 private:
  std::vector<Ref<Collider>> inside;
};

}  // namespace rask::engine
