#pragma once
// Calls OnUpdate of every registered framework behaviour once per frame, in
// the order they registered. One dispatcher per game process, on an object
// of its own that survives scene loads; made when the first behaviour
// registers. A behaviour destroyed without unregistering is skipped.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace rask {

class ke_MonoBehaviour;

class ke_UpdateDispatcher : public engine::Component {
 public:
  static constexpr const char* ObjectName = "UpdateDispatcher";

  // The engine's dispatcher, made on first use.
  static ke_UpdateDispatcher& Of(engine::Engine& engine);
  // The dispatcher if it exists.
  static ke_UpdateDispatcher* Find(engine::Engine& engine);

  void Register(ke_MonoBehaviour& behaviour);
  void Unregister(ke_MonoBehaviour& behaviour);
  bool IsRegistered(const ke_MonoBehaviour& behaviour) const;

 protected:
  void LateUpdate() override;

 private:
  std::vector<engine::Ref<ke_MonoBehaviour>> behaviours;
};

}  // namespace rask
