#pragma once
// The framework's behaviour base class. While enabled, a behaviour is
// registered with the framework's update dispatcher (ke_UpdateDispatcher),
// which calls its OnUpdate once per frame, late in the frame: after every
// component's Update and the tasks, before LateUpdate of components created
// after the dispatcher. Subclasses that override Awake, OnEnable or OnDisable
// call the base class's first.

#include "platform/engine/Component.h"

namespace rask {

class ke_MonoBehaviour : public engine::Component {
 public:
  // The framework's per-frame step; runs only while registered.
  virtual void OnUpdate() {}

 protected:
  void Awake() override {}
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rask
